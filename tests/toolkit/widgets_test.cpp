#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/text_area.h"
#include "toolkit/fields.h"
#include "toolkit/texts.h"

#include <QTest>
#include <QWheelEvent>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korvane::toolkit;

namespace {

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
    EXPECT_TRUE(chosen.isNull());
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

TEST(PasswordField, TextShowsOnlyWhileTheEyeIsHeld)
{
    PasswordField field(QStringLiteral("මුරපදය"));
    field.resize(300, 60);
    field.show();
    field.setText(QStringLiteral("secret"));
    EXPECT_FALSE(field.textShown());
    QToolButton *eye = field.eyeButton();
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_TRUE(field.textShown());
    QTest::mouseRelease(eye, Qt::LeftButton);
    EXPECT_FALSE(field.textShown());
    // Sliding off the pressed icon hides the text as well.
    QTest::mousePress(eye, Qt::LeftButton);
    QMouseEvent away(QEvent::MouseMove, QPointF(-50, -50), eye->mapToGlobal(QPointF(-50, -50)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(eye, &away);
    EXPECT_FALSE(field.textShown());
}

TEST(TextField, LabelFloatsWithContent)
{
    TextField field(QStringLiteral("ඊමේල්"));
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
    auto *area = new TextArea(QStringLiteral("සටහන්"), 2, 4, &page);
    area->setGeometry(0, 0, 300, 200);
    page.show();
    EXPECT_EQ(area->shownLines(), 2);
    const int twoLines = area->textEdit()->height();
    area->setText(QStringLiteral("1\n2\n3"));
    EXPECT_EQ(area->shownLines(), 3);
    EXPECT_GT(area->textEdit()->height(), twoLines);
    area->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_EQ(area->shownLines(), 4);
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
    label.resize(400, 30);
    EXPECT_EQ(label.text(), QStringLiteral("<b>x</b>"));
    EXPECT_FALSE(label.isElided());
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    const QString longText = QString(2000, QLatin1Char('w'));
    label.setFullText(longText);
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), 400);
    EXPECT_EQ(label.toolTip(), longText);
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
    EXPECT_EQ(label.fullText(), longText);
}

TEST(Texts, FollowTheInterfaceLocale)
{
    setInterfaceLocale(QStringLiteral("en"));
    EXPECT_EQ(text(Text::Cancel), QStringLiteral("Cancel"));
    EXPECT_EQ(monthName(3), QStringLiteral("March"));
    EXPECT_EQ(monthYearText(QDate(2024, 3, 15)), QStringLiteral("March 2024"));
    EXPECT_EQ(firstDayOfWeek(), 7);
    EXPECT_EQ(formatTimeOfDay(QTime(20, 5)), QStringLiteral("8:05 PM"));

    setInterfaceLocale(QStringLiteral("si"));
    EXPECT_EQ(text(Text::Cancel), QStringLiteral("අවලංගු කරන්න"));
    EXPECT_EQ(monthName(3), QStringLiteral("මාර්තු"));
    EXPECT_EQ(narrowWeekdays().size(), 7);
    EXPECT_EQ(firstDayOfWeek(), 1);
    EXPECT_EQ(formatTimeOfDay(QTime(0, 30)), QStringLiteral("12:30 පෙ.ව."));
}

}  // namespace
