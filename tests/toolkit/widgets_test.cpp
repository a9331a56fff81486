/*
 * Checks the toolkit's single widgets and helper functions: drop-downs, form fields, labels,
 * scrolling columns, texts and icons. Checks of size and position first put the widget into a
 * shown window and run the loop, since geometry is not final before that; simple state is read
 * straight from a widget that was never shown. Focus checks also make their window active, because
 * a widget gets the focus only in an active window. The theme, the wheel guard and the interface
 * locale belong to the whole program, so a test that sets one of them leaves it set for the tests
 * after it.
 */
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/fields.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/switch.h"
#include "toolkit/text_area.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"
#include "toolkit/wheel.h"
#include "toolkit/wrapping_text.h"

#include "shown_text.h"
#include "test_loop.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using korvane::test::kMarkup;
using korvane::test::tooltipText;

using namespace korvane::toolkit;

namespace {

// In each entry the first string is the stored value and the second the label shown for it. Female
// is the middle one, so it has a neighbour on either side.
QList<DropDownItem> genders()
{
    return {{QStringLiteral("Male"), QStringLiteral("පුරුෂ")},
            {QStringLiteral("Female"), QStringLiteral("ස්ත්රී")},
            {QStringLiteral("Other"), QStringLiteral("වෙනත්")}};
}

TEST(DropDown, ValueNotAmongTheEntriesShowsNoSelection)
{
    DropDown box;
    box.setItems(genders());
    box.setHint(QStringLiteral("hint"));
    box.setValue(QStringLiteral("ස්ත්රී"));  // a stored label, not a value
    // A label is not accepted in place of a value: nothing is selected, the value reads as null
    // and no entry is added.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(box.value().isNull());
    EXPECT_EQ(box.count(), 3);

    box.setValue(QStringLiteral("Female"));
    EXPECT_EQ(box.currentText(), QStringLiteral("ස්ත්රී"));
    EXPECT_EQ(box.value(), veyra::Value(QStringLiteral("Female")));
}

TEST(DropDown, ValueNotAmongTheEntriesCanShowAsAnExtraEntry)
{
    DropDown box;
    // With this policy an unknown value is added as a fourth entry that shows the value itself,
    // instead of clearing the selection.
    box.setUnknownValuePolicy(DropDown::UnknownValue::ShowAsEntry);
    box.setItems(genders());
    box.setValue(QStringLiteral("deleted-id"));
    EXPECT_TRUE(box.showsExtraEntry());
    EXPECT_EQ(box.count(), 4);
    EXPECT_EQ(box.currentText(), QStringLiteral("deleted-id"));
    EXPECT_EQ(box.value(), veyra::Value(QStringLiteral("deleted-id")));

    // Once the entries carry the value, the extra entry goes; a repeated value shows its first entry.
    box.setItems({{QStringLiteral("a"), QStringLiteral("A")},
                  {QStringLiteral("deleted-id"), QStringLiteral("X")},
                  {QStringLiteral("deleted-id"), QStringLiteral("Y")}});
    EXPECT_FALSE(box.showsExtraEntry());
    EXPECT_EQ(box.currentIndex(), 1);
}

TEST(DropDown, UserChoiceIsReported)
{
    DropDown box;
    box.setItems({{1, QStringLiteral("වාරය 1")}, {2, QStringLiteral("වාරය 2")}});
    veyra::Value chosen;
    QObject::connect(&box, &DropDown::chosen, [&](const veyra::Value &v) { chosen = v; });
    box.setValue(1);
    // Setting the value from code must stay silent, or a screen that fills in stored data would
    // take it for a choice of the user.
    EXPECT_TRUE(chosen.isNull());
    // Stands in for the user picking the row at index 1, which carries the value 2.
    emit box.activated(1);
    EXPECT_EQ(chosen, veyra::Value(2));
}

TEST(DropDown, TheWheelOverAClosedDropDownIsLeftToThePage)
{
    DropDown box;
    box.setItems(genders());
    box.setValue(QStringLiteral("Female"));
    box.show();
    veyra::Value chosen;
    QObject::connect(&box, &DropDown::chosen, [&](const veyra::Value &v) { chosen = v; });
    // One notch down, up and down again. The selection starts on the middle entry, so a step in
    // either direction would change it.
    for (const int delta : {-120, 120, -120}) {
        const QPointF at = box.rect().center();
        QWheelEvent wheel(at, box.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&box, &wheel);
        // Ignored, so the application hands a real wheel on to the scrolling page around it.
        EXPECT_FALSE(wheel.isAccepted());
    }
    EXPECT_EQ(box.value(), veyra::Value(QStringLiteral("Female")));
    EXPECT_TRUE(chosen.isNull());
}

// A wheel turned by the mouse over the widget, handed on as the window system would.
bool turnWheel(QWidget *widget, int delta)
{
    // The middle of the widget, so the position is inside it whatever its size.
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // Qt gives a widget the focus by wheel only for spontaneous events, those that come from the
    // window system, and sendEvent would clear that mark. The event is therefore marked by hand
    // and passed to notify(), which also offers an ignored wheel to the parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
    // Tells whether any widget on the way took the wheel.
    return wheel.isAccepted();
}

TEST(Wheel, FieldsInAScrollingPageLeaveTheWheelToThePage)
{
    // Installed on the application, so it also covers plain Qt fields such as QSpinBox that know
    // nothing of the toolkit.
    guardWheel(*qApp);
    // One kind of field: how to build it, how to read its value as text, and whether the wheel may
    // change it once it has the focus.
    struct Kind {
        const char *name;
        std::function<QWidget *()> make;
        std::function<QString(QWidget *)> value;
        bool takesTheWheelWithFocus;
    };
    // The starting values lie away from their limits, such as 50 in 0 to 100, so that a step in
    // either direction would be seen.
    const Kind kinds[] = {
        {"drop-down",
         [] {
             auto *box = new DropDown;
             box->setItems(genders());
             box->setValue(QStringLiteral("Female"));
             return box;
         },
         [](QWidget *w) { return static_cast<DropDown *>(w)->value().toString(); }, false},
        {"spin field",
         [] {
             auto *spin = new QSpinBox;
             spin->setRange(0, 100);
             spin->setValue(50);
             return spin;
         },
         [](QWidget *w) { return QString::number(static_cast<QSpinBox *>(w)->value()); }, true},
        {"time field",
         [] { return new QTimeEdit(QTime(8, 30)); },
         [](QWidget *w) { return static_cast<QTimeEdit *>(w)->time().toString(); }, true},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        QScrollArea page;
        page.setWidgetResizable(true);
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        // The room above and below makes the form much taller than the 600 pixel page, so the page
        // can scroll on every turn of the wheel.
        column->addSpacing(300);
        QWidget *field = kind.make();
        column->addWidget(new FieldBox(QStringLiteral("ක්ෂේත්රය"), field));
        column->addSpacing(2000);
        page.setWidget(form);
        page.resize(400, 600);
        page.show();
        // Without an active window the focus checks would say nothing, as no field could gain the
        // focus.
        QApplication::setActiveWindow(&page);
        QCoreApplication::processEvents();
        field->clearFocus();  // the window hands its first field the focus
        const QString before = kind.value(field);
        QScrollBar *bar = page.verticalScrollBar();
        // Over the field, and over the text inside a spin or time field.
        QWidget *text = field->findChild<QLineEdit *>();
        for (QWidget *target : {field, text ? text : field}) {
            const int scrolled = bar->value();
            // A negative delta turns the wheel towards the user and moves the page down, so the
            // scroll bar's value must grow.
            turnWheel(target, -120);
            EXPECT_EQ(kind.value(field), before);
            EXPECT_GT(bar->value(), scrolled) << "the page did not scroll";
            EXPECT_FALSE(field->hasFocus()) << "the wheel gave the field the focus";
        }
        // Chosen with the keyboard focus, a spin or time field steps by the wheel.
        field->setFocus();
        // With the focus, 120 is one step up: 50 becomes 51 in the spin field, while the drop-down
        // still keeps its value.
        turnWheel(field, 120);
        EXPECT_EQ(kind.value(field) != before, kind.takesTheWheelWithFocus);
    }
}

TEST(FieldBox, FocusKeepsTheFieldsSize)
{
    applyDarkTheme(*qApp);
    // Covers fields whose label is inside or floating, one with an error line, and each kind of
    // editor, since gaining the focus may restyle any of these.
    struct Case {
        const char *name;
        std::function<FieldBox *()> make;
    } cases[] = {
        {"empty text field", [] { return new TextField(QStringLiteral("ඊමේල්")); }},
        {"filled text field",
         [] {
             auto *f = new TextField(QStringLiteral("නම"));
             f->setText(QStringLiteral("Nimali"));
             return f;
         }},
        {"field in error",
         [] {
             auto *f = new TextField(QStringLiteral("නම"));
             f->setErrorText(QStringLiteral("කරුණාකර නම ඇතුළත් කරන්න"));
             return f;
         }},
        {"password", [] { return new PasswordField(QStringLiteral("මුරපදය")); }},
        {"text area", [] { return new TextArea(QStringLiteral("සටහන්")); }},
        {"drop-down", [] {
             auto *box = new DropDown;
             box->setItems(genders());
             return new FieldBox(QStringLiteral("ස්ත්රී පුරුෂ භාවය"), box);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        FieldBox *field = c.make();
        // A second field underneath shows whether the first one pushes its neighbours, and it
        // later takes the focus away.
        auto *below = new TextField(QStringLiteral("පහළ"));
        column->addWidget(field);
        column->addWidget(below);
        column->addStretch(1);
        form.resize(400, 400);
        form.show();
        QApplication::setActiveWindow(&form);
        QCoreApplication::processEvents();
        // Taken after the first layout; earlier values would differ from the later ones for
        // reasons other than the focus.
        const QRect fieldBefore = field->geometry();
        const QRect editorBefore = field->editor()->geometry();
        const QRect belowBefore = below->geometry();
        field->editor()->setFocus();
        QCoreApplication::processEvents();
        // Without the focus the comparisons below would pass without testing anything, so the test
        // stops here.
        ASSERT_TRUE(field->editor()->hasFocus());
        EXPECT_EQ(field->geometry(), fieldBefore);
        EXPECT_EQ(field->editor()->geometry(), editorBefore);
        EXPECT_EQ(below->geometry(), belowBefore);
        // Losing the focus must not change the size either.
        below->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(field->geometry(), fieldBefore);
    }
}

TEST(FieldBox, RevealFirstErrorScrollsToTheTopmostFieldInError)
{
    QScrollArea page;
    page.setWidgetResizable(true);
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    QList<TextField *> fields;
    // Thirty fields are far taller than the 300 pixel page, so the field to be revealed starts out
    // of view.
    for (int i = 0; i < 30; ++i) {
        fields.append(new TextField(QStringLiteral("ක්ෂේත්රය %1").arg(i)));
        column->addWidget(fields.last());
    }
    page.setWidget(form);
    page.resize(400, 300);
    page.show();
    QApplication::setActiveWindow(&page);
    QCoreApplication::processEvents();
    // With no field in error there is nothing to reveal, which the return value tells the caller.
    EXPECT_FALSE(revealFirstError(form));
    // The lower field is marked first, so taking the error that was set first would give 27 and
    // not the topmost, 22.
    fields[27]->setErrorText(QStringLiteral("දෝෂය"));
    fields[22]->setErrorText(QStringLiteral("දෝෂය"));
    QCoreApplication::processEvents();
    EXPECT_EQ(firstFieldInError(form), fields[22]);
    EXPECT_TRUE(revealFirstError(form));
    QCoreApplication::processEvents();
    EXPECT_TRUE(fields[22]->lineEdit()->hasFocus());
    // The field's rectangle in the coordinates of the visible part of the page. The whole field
    // has to lie inside, not just its edge.
    const QRect shown(fields[22]->mapTo(page.viewport(), QPoint(0, 0)), fields[22]->size());
    EXPECT_TRUE(page.viewport()->rect().contains(shown)) << shown.y();
}

TEST(Switch, TheKnobSlidesToTheStatesEnd)
{
    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    auto *toggle = new Switch;
    layout->addWidget(toggle);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->knobPosition(), 0);
    // Kept as the reference for the end of the test, where the knob must return to exactly this
    // rectangle.
    const QRectF off = toggle->knobRect();
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    // The checked state changes at once but the knob slides there over time from 0 to 1, so its
    // rectangle is read only at the end of the way.
    ASSERT_TRUE(korvane::test::waitFor([&] { return toggle->knobPosition() == 1; }, 1000));
    const QRectF on = toggle->knobRect();
    EXPECT_GT(on.center().x(), off.center().x() + 10);
    EXPECT_GT(on.width(), off.width());  // the knob grows when on
    EXPECT_TRUE(QRectF(toggle->rect()).contains(on));
    // Set without its signals, as a screen shows a stored value: the knob follows.
    {
        // The blocker keeps toggled() from being sent. A knob that moved only on that signal would
        // stay where it was.
        const QSignalBlocker quiet(toggle);
        toggle->setChecked(false);
    }
    ASSERT_TRUE(korvane::test::waitFor([&] { return toggle->knobPosition() == 0; }, 1000));
    EXPECT_EQ(toggle->knobRect(), off);
}

TEST(PasswordField, TextShowsOnlyWhileTheEyeIsHeld)
{
    PasswordField field(QStringLiteral("මුරපදය"));
    field.resize(300, 60);
    field.show();
    field.setText(QStringLiteral("secret"));
    // Text set from code starts hidden as well.
    EXPECT_FALSE(field.textShown());
    QToolButton *eye = field.eyeButton();
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_TRUE(field.textShown());
    QTest::mouseRelease(eye, Qt::LeftButton);
    EXPECT_FALSE(field.textShown());
    // Sliding off the pressed icon hides the text as well.
    QTest::mousePress(eye, Qt::LeftButton);
    // A move to a point outside the icon with the left button still held: no button caused the
    // event, and the left one is listed as down.
    QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), eye->mapToGlobal(QPointF(-50, -50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(eye, &away);
    EXPECT_FALSE(field.textShown());
}

TEST(TextField, LabelFloatsWithContent)
{
    TextField field(QStringLiteral("ඊමේල්"));
    // While the field is empty, its label stands inside as the placeholder; with content it moves
    // out of the way.
    EXPECT_FALSE(field.labelFloats());
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("ඊමේල්"));
    field.setText(QStringLiteral("a@b.lk"));
    EXPECT_TRUE(field.labelFloats());
    field.setErrorText(QStringLiteral("කරුණාකර නම ඇතුළත් කරන්න"));
    EXPECT_EQ(field.errorText(), QStringLiteral("කරුණාකර නම ඇතුළත් කරන්න"));
}

TEST(TextArea, GrowsFromItsMinimumToItsMaximumThenScrolls)
{
    QWidget page;
    // The area is to show at least two and at most four lines.
    auto *area = new TextArea(QStringLiteral("සටහන්"), 2, 4, &page);
    area->setGeometry(0, 0, 300, 200);
    page.show();
    EXPECT_EQ(area->shownLines(), 2);
    // The height at the minimum, used to show that the area grows and later returns to the same
    // size.
    const int twoLines = area->textEdit()->height();
    area->setText(QStringLiteral("1\n2\n3"));
    EXPECT_EQ(area->shownLines(), 3);
    EXPECT_GT(area->textEdit()->height(), twoLines);
    // Seven lines are cut to the maximum of four; the rest is reached by scrolling.
    area->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(area->shownLines(), 4);
    // Emptying the area takes it back to its two lines, so growth is not kept.
    area->setText(QString());
    EXPECT_EQ(area->shownLines(), 2);
    EXPECT_EQ(area->textEdit()->height(), twoLines);

    // Markup is text.
    area->setText(QStringLiteral("<b>x</b>"));
    EXPECT_EQ(area->text(), QStringLiteral("<b>x</b>"));
}

TEST(ElidedLabel, CutsALongTextAndNeverWidensItsRow)
{
    ElidedLabel label(QStringLiteral("<b>x</b>"));
    // The width decides where the text is cut, so it is set before the long text. The short text
    // fits and stays whole.
    label.resize(400, 30);
    EXPECT_EQ(label.text(), QStringLiteral("<b>x</b>"));
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    const QString longText = QString(2000, QLatin1Char('w'));
    label.setFullText(longText);
    EXPECT_TRUE(label.isElided());
    // U+2026 is the ellipsis. It must fit within the 400 pixels too, which the next line measures.
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), 400);
    // The label shows only a part, so the whole text has to be available in the tooltip and
    // through fullText().
    EXPECT_EQ(tooltipText(label.toolTip()), longText);
    // A minimum width of zero lets a layout shrink the label instead of widening the row for it.
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
    EXPECT_EQ(label.fullText(), longText);

    // A cut markup text keeps its tooltip as characters too.
    label.setFullText(kMarkup + longText);
    EXPECT_EQ(tooltipText(label.toolTip()), kMarkup + longText);
}

TEST(ElidedLabel, ASizeHintLeavesRoomForThePadding)
{
    // A chip: padded by its style sheet, as wide as its text allows.
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *chip = new ElidedLabel(QStringLiteral("Mathematics"));
    // Preferred lets the chip take the width of its size hint while the stretch behind it takes
    // the rest. The hint must therefore count the style sheet's border and padding, 2 * (1 + 8) =
    // 18 pixels across; without them the text would be cut despite the free room.
    chip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    chip->setStyleSheet(QStringLiteral("border: 1px solid red; padding: 1px 8px;"));
    layout->addWidget(chip);
    layout->addStretch(1);
    row.resize(600, 60);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(chip->isElided()) << chip->text().toStdString();
    EXPECT_EQ(chip->text(), QStringLiteral("Mathematics"));
}

TEST(ElidedLabel, WrapsOntoItsLinesThenCuts)
{
    const QString words = QStringLiteral("වාර්ෂික ක්රීඩා දිනය ").repeated(200);
    const QString run = QString(2000, QLatin1Char('w'));
    // The text and its limit of lines, followed by the expected number of lines and whether some
    // of the text is lost.
    struct Case {
        QString text;
        int maxLines;
        int lines;
        bool cut;
    } cases[] = {
        {QStringLiteral("Short"), 3, 1, false},
        {words, 3, 3, true},
        {run, 2, 2, true},  // a word longer than the line breaks anywhere
        {QStringLiteral("one\ntwo"), 3, 2, false},
        {QStringLiteral("one\ntwo\nthree\nfour"), 2, 2, true},  // the last line takes the rest, its breaks as blanks
        {QStringLiteral("one\n") + words, 2, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(30).toStdString());
        QWidget row;
        auto *layout = new QVBoxLayout(&row);
        auto *label = new ElidedLabel;
        // Set before the text and the layout, as it decides how tall the label may become.
        label->setMaxLines(c.maxLines);
        label->setFullText(c.text);
        layout->addWidget(label);
        layout->addStretch(1);
        row.resize(300, 400);
        row.show();
        QCoreApplication::processEvents();
        // The label puts its own line breaks into the shown text, so the lines are the breaks plus
        // one: "one\ntwo" has one break and two lines.
        EXPECT_EQ(label->text().count(QLatin1Char('\n')) + 1, c.lines);
        EXPECT_EQ(label->isElided(), c.cut);
        // The layout must give the label exactly the height its lines need at this width, with no
        // line clipped and no empty room.
        EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
        // Long text must not force the row to be wider than the 300 pixels it was given.
        EXPECT_LE(row.minimumSizeHint().width(), 300);
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
        // A tooltip is there only when something was cut; otherwise it would repeat what is
        // already visible.
        EXPECT_EQ(label->toolTip().isEmpty(), !c.cut);
    }
}

TEST(PlainToolTip, ShowsMarkupAsCharacters)
{
    // Covers a tag, single characters that mean something in rich text, and a line break, which
    // rich text would fold into a blank.
    for (const QString &text : {kMarkup, QStringLiteral("a & b < c"), QStringLiteral("line\nbreak")}) {
        const QString tip = plainToolTip(text);
        EXPECT_EQ(tooltipText(tip), text) << tip.toStdString();
        // The tag must be escaped in the tooltip's source, or Qt would try to show an image.
        EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
    }
    // No text gives no tooltip at all, since wrapping an empty text in markup would bring up an
    // empty box.
    EXPECT_TRUE(plainToolTip({}).isEmpty());
}

TEST(ElidedButtonText, ALongLabelNeverWidensItsPage)
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *radio = new QRadioButton;
    // The ampersand is part of the text, and a button would otherwise read it as the mark of a
    // shortcut key.
    setElidedText(radio, QString(2000, QLatin1Char('w')) + QStringLiteral(" & co"));
    auto *plain = new QRadioButton;
    setElidedText(plain, QStringLiteral("Maths & Science"));
    layout->addWidget(radio);
    layout->addWidget(plain);
    page.resize(400, 200);
    page.show();
    QCoreApplication::processEvents();
    // A button normally asks for the full width of its text, so 2000 letters would stretch the
    // whole page.
    EXPECT_LE(page.minimumSizeHint().width(), 400);
    EXPECT_TRUE(radio->text().endsWith(QChar(0x2026)));
    EXPECT_LE(radio->sizeHint().width(), 400 + 40);
    // Only the cut label gets a tooltip; the short one below has none.
    EXPECT_FALSE(radio->toolTip().isEmpty());
    EXPECT_EQ(plain->text(), QStringLiteral("Maths && Science"));  // "&" shows, no shortcut
    EXPECT_TRUE(plain->toolTip().isEmpty());
}

// A long list of wrapping rows scrolls to its last row and its room below,
// not on into empty screens; a list of rows that cannot wrap still scrolls.
TEST(ScrollColumn, EndsCloseBelowItsLastRow)
{
    QFont font(QStringLiteral("Noto Serif Sinhala"));
    font.setPixelSize(14);
    // Repeated so that the text needs several lines even in a window 1280 pixels wide.
    const QString longText = QStringLiteral("භාග එකතු කිරීම සහ අඩු කිරීම ").repeated(12);
    struct Case {
        const char *name;
        std::function<QWidget *()> row;
    };
    // Kinds of rows whose height depends on their width in different ways, plus one of a fixed 40
    // pixels that does not depend on it at all.
    const Case rows[] = {
        {"wrapping text", [&] { return new WrappingText(longText, font, Qt::white); }},
        {"three-line label",
         [&] {
             auto *label = new ElidedLabel(longText);
             label->setMaxLines(3);
             return label;
         }},
        {"wrapping label", [&] { return plainTextLabel(longText, TextRole::BodyLarge, Qt::white); }},
        {"card",
         [&] {
             auto *card = new QWidget;
             // Minimum lets the card grow but not shrink below its hint, so an overestimated hint
             // would show as empty room inside it.
             card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
             auto *texts = new QVBoxLayout(card);
             texts->addWidget(new WrappingText(longText, font, Qt::white));
             texts->addWidget(plainTextLabel(longText, TextRole::BodyMedium, Qt::gray));
             return card;
         }},
        {"fixed rows",
         [] {
             auto *row = new QWidget;
             row->setFixedHeight(40);
             return row;
         }},
    };
    // One way to build the scrolling page, with the room it is expected to leave under the last
    // row.
    struct Form {
        const char *name;
        int roomBelow;
        // The scroll area, with the rows' layout in `column`.
        std::function<QScrollArea *(QVBoxLayout *&)> make;
    };
    const Form forms[] = {
        {"scrollColumn", 88, [](QVBoxLayout *&column) { return scrollColumn(column); }},
        {"scrollingColumn", 16,
         [](QVBoxLayout *&column) {
             auto *body = new QWidget;
             column = new QVBoxLayout(body);
             // The bottom margin of 16 is the room expected below the last row for this form.
             column->setContentsMargins(16, 16, 16, 16);
             return static_cast<QScrollArea *>(scrollingColumn(body));
         }},
    };
    for (const Form &form : forms) {
        for (const Case &c : rows) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            QVBoxLayout *column = nullptr;
            QScrollArea *area = form.make(column);
            layout->addWidget(area);
            QWidget *last = nullptr;
            for (int i = 0; i < 60; ++i)
                column->addWidget(last = c.row());
            // Takes up any height the rows do not need. If the page is made too tall, the surplus
            // gathers here and is measured below.
            column->addStretch(1);
            window.resize(1280, 720);
            window.show();
            // The height of wrapping rows follows from their width, so the first pass may post
            // another layout; the second pass settles it.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QWidget *inner = area->widget();
            // The lower edge of the last row, in the coordinates of the scrolled widget and so
            // independent of the scroll position.
            const int lastBottom = last->mapTo(inner, QPoint(0, last->height())).y();
            ASSERT_GT(lastBottom, 720) << "the rows fit the window: nothing to test";
            // The scroll range has to end where the inner widget ends: with an inner height of
            // 3000 and a viewport of 720, the maximum is 2280.
            EXPECT_EQ(inner->height(), area->verticalScrollBar()->maximum() + area->viewport()->height());
            EXPECT_GE(inner->height() - lastBottom, form.roomBelow) << "the last row is cut";
            EXPECT_LE(inner->height() - lastBottom, form.roomBelow + 8) << "empty room below the last row";
            // Fixed rows have no height that depends on the width, so there is nothing to compare
            // for them.
            if (last->hasHeightForWidth()) {
                EXPECT_EQ(last->height(), last->heightForWidth(last->width())) << "empty room inside the rows";
            }
        }
    }
}

TEST(Texts, FollowTheInterfaceLocale)
{
    setInterfaceLocale(QStringLiteral("en"));
    EXPECT_EQ(text(Text::Cancel), QStringLiteral("Cancel"));
    EXPECT_EQ(monthName(3), QStringLiteral("March"));
    EXPECT_EQ(monthYearText(QDate(2024, 3, 15)), QStringLiteral("March 2024"));
    // Days are numbered as in Qt, so English weeks start on Sunday, 7, and the Sinhala ones below
    // on Monday, 1.
    EXPECT_EQ(firstDayOfWeek(), 7);
    EXPECT_EQ(formatTimeOfDay(QTime(20, 5)), QStringLiteral("8:05 PM"));

    setInterfaceLocale(QStringLiteral("si"));
    EXPECT_EQ(text(Text::Cancel), QStringLiteral("අවලංගු කරන්න"));
    EXPECT_EQ(monthName(3), QStringLiteral("මාර්තු"));
    EXPECT_EQ(narrowWeekdays().size(), 7);
    EXPECT_EQ(firstDayOfWeek(), 1);
    // Half past midnight is hour 0, which a twelve-hour clock shows as 12.
    EXPECT_EQ(formatTimeOfDay(QTime(0, 30)), QStringLiteral("12:30 පෙ.ව."));
}

// A disabled app-bar action must look disabled: light icons are faded, since
// the style's own disabled form of a white icon stays white on the dark theme.
TEST(Icons, DisabledFormsAreFaded)
{
    // Gives the strongest alpha of any pixel. Fading lowers all pixels, so the maximum tells a
    // faded icon from a solid one whatever its shape.
    const auto maxAlpha = [](const QIcon &icon, QIcon::Mode mode) {
        const QImage image = icon.pixmap(QSize(24, 24), mode).toImage();
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                most = std::max(most, qAlpha(image.pixel(x, y)));
        return most;
    };
    // Takes one icon of the built-in set and one made from a text character, as they come from
    // different functions.
    for (const QIcon &icon : {korvane::toolkit::icon(Icon::Close, Qt::white),
                              glyphIcon(QStringLiteral("✔"), Qt::white)}) {
        // Shows that something solid was drawn at all; an empty picture would have an alpha of 0
        // and pass the check for the disabled form.
        EXPECT_GT(maxAlpha(icon, QIcon::Normal), 200);
        EXPECT_LT(maxAlpha(icon, QIcon::Disabled), 110);
    }
}

}  // namespace
