/*
 * Shows the catalogue as a chain of pages, from syllabuses through subjects, grades and term plans
 * to a plan's lessons, and copies plans into the user's own list. A page puts up a spinner, starts
 * its load through startLoad and swaps in rows, an empty text or an error; clicking a row opens
 * the next page with the records it needs, and clicking a lesson opens its details. The last two
 * pages can import, one all terms at once and the other a single plan. Their coroutines outlast
 * user actions, so they ask a guard whether the page still exists after a wait and before touching
 * it.
 */
#include "planning/catalogue_pages.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "main/routes.h"
#include "main/signed_in_user.h"
#include "planning/catalogue_loads.h"
#include "planning/term_plan_import.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
namespace tk = toolkit;

namespace {

// An open folder, which the toolkit's set has no drawing of.
QIcon folderOpenIcon(const QColor &color)
{
    constexpr int size = 48;
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so it must be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The open line is the back of the folder with its tab; the closed shape after it is the
    // front, leaning to the right.
    p.drawPolyline(QPolygonF(
        {QPointF(8, 36), QPointF(8, 12), QPointF(19, 12), QPointF(23, 16), QPointF(36, 16), QPointF(36, 21)}));
    p.drawPolygon(QPolygonF({QPointF(8, 36), QPointF(14, 21), QPointF(42, 21), QPointF(36, 36)}));
    return QIcon(pixmap);
}

QLabel *iconLabel(const QIcon &icon, int size)
{
    auto *label = new QLabel;
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    // Lets the fill that a CatalogueRow paints show through behind its chevron.
    label->setStyleSheet(u"background: transparent;"_s);
    return label;
}

// A centred message, an optional icon above it.
QWidget *centredMessage(const QString &text, const QIcon &icon = {})
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one at the end keep the message at mid-height, with or without an
    // icon.
    column->addStretch(1);
    if (!icon.isNull())
        column->addWidget(iconLabel(icon, 80), 0, Qt::AlignHCenter);
    QLabel *label = tk::plainTextLabel(text, tk::TextRole::BodyLarge);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(u"catalogueMessage"_s);
    column->addWidget(label);
    column->addStretch(1);
    return w;
}

// A scrolling column of rows, `bottomRoom` free below the last one.
QScrollArea *rowsColumn(const QList<QWidget *> &rows, int bottomRoom = 8)
{
    auto *area = new QScrollArea;
    // The inner widget follows the width of the view, so with the horizontal bar off the row texts
    // have to wrap instead of running out of sight.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *inner = tk::scrollBody();
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(8);
    // Adding a row hands it to the layout's widget, so the scroll area ends up owning the rows it
    // was given.
    for (QWidget *row : rows)
        column->addWidget(row);
    column->addSpacing(bottomRoom);
    // Takes up the spare height when there are few rows; without it they would be spread over the
    // view.
    column->addStretch(1);
    area->setWidget(inner);
    return area;
}

// A scroll area as tall as its content; a dialog that does not fit the view
// makes it shorter and it scrolls.
class FittingScrollArea : public QScrollArea {
public:
    FittingScrollArea()
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Layouts ask for heightForWidth only when this is true, which is why that method can use
    // widget() without a null check. sizeHint, which can be called at any time, checks for itself.
    bool hasHeightForWidth() const override { return widget() != nullptr; }
    int heightForWidth(int width) const override
    {
        // Wrapped text gets taller as it gets narrower, so the content is asked for its height at
        // this width. Content with no such dependence gives -1 here and falls back to the height
        // of its size hint.
        const int h = widget()->hasHeightForWidth() ? widget()->heightForWidth(width) : -1;
        return h > 0 ? h : widget()->sizeHint().height();
    }
    QSize sizeHint() const override
    {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return {inner.width(), widget() ? heightForWidth(inner.width()) : 0};
    }
    // Small on purpose: with the content's full height as the minimum, the area could not shrink
    // and so would never scroll.
    QSize minimumSizeHint() const override { return {0, 48}; }
};

// Adapts a task with a result to the result-less kind that its caller returns to the launcher. The
// task is taken by value so that this coroutine's frame keeps it alive until it ends.
QCoro::Task<> ignoreResult(QCoro::Task<std::any> task) { co_await std::move(task); }

// Runs one load for a level: `shown` with the result, `failed` with the
// error's text; nothing once the level has gone.
template <typename T>
void startLoad(QWidget *owner, std::function<QCoro::Task<QList<T>>()> fetch,
               std::function<void(const QList<T> &)> shown, std::function<void(const QString &)> failed)
{
    tk::launch(
        owner,
        [owner, fetch, shown, failed]() -> QCoro::Task<> {
            // Made before the wait, so that it can tell afterwards whether the owner was destroyed
            // in the meantime.
            tk::Guard guard(owner);
            // An optional rather than a plain list, because an empty list is a successful load and
            // must lead to `shown`, not to `failed`.
            std::optional<QList<T>> result;
            QString error;
            try {
                result = co_await fetch();
            } catch (...) {
                error = tk::errorText(std::current_exception());
            }
            // Both callbacks capture the page, so neither may run once it has gone. They are
            // called outside the try, so an exception thrown while building rows is not reported
            // as a failed load.
            KORVANE_RETURN_IF_GONE(guard);
            if (result)
                shown(*result);
            else
                failed(error);
        },
        u"catalogue load"_s);
}

// A level's body for its loaded items: the empty text (an icon above it when
// given), or a row for each item (made with the item and its index) with
// `bottomRoom` below the last; the state follows.
template <typename T>
QWidget *levelBody(const QList<T> &items, LoadState &state, const QString &emptyText, const QIcon &emptyIcon,
                   const std::function<QWidget *(const T &, qsizetype)> &makeRow, int bottomRoom = 8)
{
    // The state is written through the reference before returning, so a caller can rely on it as
    // soon as the body is built. The failed state is not set here; the pages do that in their
    // error callbacks.
    if (items.isEmpty()) {
        state = LoadState::Empty;
        return centredMessage(emptyText, emptyIcon);
    }
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < items.size(); ++i)
        rows.append(makeRow(items[i], i));
    state = LoadState::Shown;
    return rowsColumn(rows, bottomRoom);
}

QString periodsText(qint64 periods) { return QString::number(periods); }

// One labelled value of the details dialog; nothing for an absent or empty value.
QWidget *buildDetailRow(const QString &label, const std::optional<QString> &value)
{
    // The null result is part of the contract: the caller has to test for it before adding the row
    // to a layout.
    if (!value || value->isEmpty())
        return nullptr;
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(2);
    column->addWidget(tk::plainTextLabel(label, tk::TextRole::BodyMedium, tk::colors::text, true));
    QLabel *text = tk::plainTextLabel(*value, tk::TextRole::BodyMedium, tk::colors::text);
    text->setObjectName(u"detailValue"_s);
    column->addWidget(text);
    return row;
}

class LessonDetailsDialog : public tk::Dialog {
public:
    explicit LessonDetailsDialog(const Lesson &lesson) : tk::Dialog(lesson.title)
    {
        setObjectName(u"lessonDetailsDialog"_s);
        auto *inner = new QWidget;
        auto *column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The rows are built in list order, left to right. A lesson without a unit or description
        // loses that row, but the periods row is there for any lesson, since even 0 becomes the
        // text "0".
        for (QWidget *row : {buildDetailRow(u"ප්රධාන පාඩම (ඒකකය):"_s, lesson.unit),
                             buildDetailRow(u"නිපුණතා මට්ටම:"_s, lesson.description),
                             buildDetailRow(u"කාලාංශ:"_s, periodsText(lesson.requiredPeriods))})
            if (row)
                column->addWidget(row);
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(u"color: %1;"_s.arg(tk::colors::outline.name()));
        column->addWidget(divider);
        QLabel *note = tk::plainTextLabel(u"සටහන: \"නිපුණතාවය\" සහ \"නිපුණතා අංකය\" තවම පාඩම් ආකෘතියේ ගබඩා කර නැත."_s,
                                          tk::TextRole::BodySmall, tk::colors::label);
        QFont italic = note->font();
        italic.setItalic(true);
        note->setFont(italic);
        note->setObjectName(u"detailNote"_s);
        column->addSpacing(8);
        column->addWidget(note);

        // A plain scroll area would not report the height of its wrapped content, so the dialog
        // could not size itself to the lesson.
        auto *scroll = new FittingScrollArea;
        scroll->setWidget(inner);
        setContent(scroll);
        addButton(u"Close"_s, {});
    }
};

// The import-all question with the timetable to tie the copies to; closes
// with the chosen timetable's id on "සියල්ල ආනයනය".
class ImportAllTermsDialog : public tk::Dialog {
public:
    ImportAllTermsDialog(const QString &subjectName, const QString &gradeName, const catalogue::TimetableChoice &choice)
        : tk::Dialog(u"සියලුම වාර ආනයනය කරන්නද?"_s),
          chosen_(choice.preselected)
    {
        setObjectName(u"importAllTermsDialog"_s);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(tk::plainTextLabel(u"\""_s + subjectName + u" - "_s + gradeName +
                                                 u"\" සඳහා පවතින සියලුම වාර ආනයනය කරනු ලැබේ.\n\n"_s +
                                                 u"දැනටමත් ඇති (අනුපිටපත්) සැලැස්ම් මඟ හැරේ."_s,
                                             tk::TextRole::BodyMedium, tk::colors::text));
        column->addWidget(tk::plainTextLabel(u"කාලසටහන තෝරන්න:"_s, tk::TextRole::BodyMedium, tk::colors::text, true));
        // With no timetable there is nothing to tie the copies to: a red note takes the place of
        // the drop-down, and the import button below is disabled.
        if (choice.timetables.isEmpty()) {
            QLabel *none = tk::plainTextLabel(u"කාලසටහනක් නැත. කරුණාකර පළමුව කාලසටහනක් සාදන්න."_s, tk::TextRole::BodyMedium,
                                              tk::colors::red);
            none->setObjectName(u"noTimetable"_s);
            column->addWidget(none);
        } else {
            auto *timetables = new tk::DropDown;
            timetables->setObjectName(u"timetableChoice"_s);
            QList<tk::DropDownItem> items;
            for (const Timetable &timetable : choice.timetables)
                items.append({cloud::Value(timetable.id), timetable.name});
            timetables->setItems(items);
            // Without a preselected timetable the drop-down gets an empty value and chosen_ stays
            // unset until the user picks one.
            timetables->setValue(chosen_ ? cloud::Value(*chosen_) : cloud::Value());
            // An empty or non-text value is ignored, so chosen_ keeps its last id and never turns
            // into an empty one.
            connect(timetables, &tk::DropDown::chosen, this, [this](const cloud::Value &value) {
                if (value.isString() && !value.toString().isEmpty())
                    chosen_ = value.toString();
            });
            column->addWidget(timetables);
        }
        setContent(content);
        addButton(u"අවලංගු කරන්න"_s, {});
        // The answer is a QString only when a timetable is chosen. Pressed with none chosen, the
        // button closes with an empty answer, which importAllTerms handles the same way as a
        // cancel.
        QPushButton *all = addActionButton(u"සියල්ල ආනයනය"_s, [this] {
            if (chosen_)
                close(*chosen_);
            else
                close({});
        });
        all->setEnabled(!choice.timetables.isEmpty());
    }

private:
    std::optional<QString> chosen_;
};

}  // namespace

// ---- CatalogueRow ----

CatalogueRow::CatalogueRow(const QString &title, QWidget *parent) : QAbstractButton(parent), titleText_(title)
{
    setObjectName(u"catalogueRow"_s);
    setCursor(Qt::PointingHandCursor);
    // Vertically the size hint is the lower limit, so a crowded column scrolls instead of
    // squeezing the texts.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    leading_ = tk::plainTextLabel({}, tk::TextRole::BodyLarge, tk::colors::label);
    // The leading number keeps its natural width on one line; the title and subtitle share what is
    // left and wrap.
    leading_->setWordWrap(false);
    leading_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    leading_->hide();
    row->addWidget(leading_, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = tk::plainTextLabel(title, tk::TextRole::BodyLarge, tk::colors::text, true);
    texts->addWidget(title_);
    subtitle_ = tk::plainTextLabel({}, tk::TextRole::BodyMedium, tk::colors::label);
    subtitle_->hide();
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    chevron_ = iconLabel(tk::icon(tk::Icon::ChevronRight, tk::colors::label), 24);
    row->addWidget(chevron_, 0, Qt::AlignVCenter);
    // The labels cover most of the row. Letting mouse events pass through them makes a click on
    // the text reach the button itself.
    for (QLabel *label : {leading_, title_, subtitle_, chevron_})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CatalogueRow::setLeading(const QString &text)
{
    leadingText_ = text;
    leading_->setText(text);
    // A hidden label takes no space in the layout, so rows without a leading text start directly
    // with the title.
    leading_->setVisible(!text.isEmpty());
}

void CatalogueRow::setSubtitle(const QString &text)
{
    subtitleText_ = text;
    // Only the label gets the version with break points; subtitleText_ keeps the text exactly as
    // it was given.
    subtitle_->setText(tk::breakableText(text));
    subtitle_->setVisible(!text.isEmpty());
}

void CatalogueRow::setChevron(bool shown) { chevron_->setVisible(shown); }

// The size comes from the layout installed in the constructor, so it changes as the leading text,
// subtitle and chevron are shown or hidden.
QSize CatalogueRow::sizeHint() const { return layout()->sizeHint(); }
QSize CatalogueRow::minimumSizeHint() const { return layout()->minimumSize(); }

void CatalogueRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed wins over hover and keyboard focus, which share one lighter fill. Only the
    // background is painted here; the labels are child widgets and draw themselves on top.
    QColor fill = tk::colors::surface;
    if (isDown())
        fill = tk::colors::surfaceHighest;
    else if (underMouse() || hasFocus())
        fill = fill.lighter(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The half-pixel inset keeps the smoothed edge inside the widget, where it is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- BrowseSyllabusesPage ----

BrowseSyllabusesPage::BrowseSyllabusesPage(QWidget *parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    // The spinner goes in before the load starts, so whatever the load delivers replaces it.
    show(tk::centredSpinner());
    startLoad<Syllabus>(
        this, [this] { return fetchSyllabuses(); },
        [this](const QList<Syllabus> &syllabuses) {
            show(levelBody<Syllabus>(syllabuses, state_, u"විෂය මාලා හමු නොවීය."_s, folderOpenIcon(tk::colors::label),
                                     [this](const Syllabus &syllabus, qsizetype) {
                                         auto *row = new CatalogueRow(syllabus.name);
                                         // The syllabus is captured by value: the list handed to
                                         // this callback belongs to the load and is gone by the
                                         // time a row is clicked. The other pages capture their
                                         // records in the same way.
                                         connect(row, &QAbstractButton::clicked, this, [this, syllabus] {
                                             routes::show(this, routes::kBrowseSubjects, {{u"syllabus"_s, syllabus}});
                                         });
                                         return row;
                                     }));
        },
        [this](const QString &error) {
            state_ = LoadState::Failed;
            show(centredMessage(u"දෝෂය: "_s + error));
        });
}

QCoro::Task<QList<Syllabus>> BrowseSyllabusesPage::fetchSyllabuses() { return catalogue::fetchSyllabuses(); }

void BrowseSyllabusesPage::show(QWidget *content)
{
    // On the first call there is no content yet. Later the old widget is hidden at once, because
    // deleteLater() frees it only when control is back in the event loop and it would otherwise
    // stay visible beside the new one.
    if (content_) {
        layout_->removeWidget(content_);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    layout_->addWidget(content, 1);
}

// ---- BrowseSubjectsPage ----

BrowseSubjectsPage::BrowseSubjectsPage(Syllabus syllabus, QWidget *parent)
    : Screen(parent),
      syllabus_(std::move(syllabus))
{
    // Read from the member, as the constructor's parameter has already been moved from. The pages
    // below do the same.
    setTitle(syllabus_.name);
    setBody(tk::centredSpinner());
    startLoad<ZideveviSubject>(
        this, [this] { return fetchSubjects(); },
        [this](const QList<ZideveviSubject> &subjects) {
            setBody(levelBody<ZideveviSubject>(
                subjects, state_, u"No subjects found for this syllabus."_s, {},
                [this](const ZideveviSubject &subject, qsizetype) {
                    auto *row = new CatalogueRow(subject.name);
                    // The syllabus travels along with the subject because the grades page needs
                    // both ids for its query.
                    connect(row, &QAbstractButton::clicked, this, [this, subject] {
                        routes::show(this, routes::kBrowseGrades, {{u"subject"_s, subject}, {u"syllabus"_s, syllabus_}});
                    });
                    return row;
                }));
        },
        [this](const QString &error) {
            state_ = LoadState::Failed;
            setBody(centredMessage(u"Error: "_s + error));
        });
}

QCoro::Task<QList<ZideveviSubject>> BrowseSubjectsPage::fetchSubjects()
{
    return catalogue::fetchSubjects(syllabus_.id);
}

// ---- BrowseGradesPage ----

BrowseGradesPage::BrowseGradesPage(ZideveviSubject subject, Syllabus syllabus, QWidget *parent)
    : Screen(parent),
      subject_(std::move(subject)),
      syllabus_(std::move(syllabus))
{
    setTitle(subject_.name);
    setBody(tk::centredSpinner());
    startLoad<ZideveviGrade>(
        this, [this] { return fetchGrades(); },
        [this](const QList<ZideveviGrade> &grades) {
            setBody(levelBody<ZideveviGrade>(
                grades, state_, u"No grades found for this syllabus."_s, {},
                [this](const ZideveviGrade &grade, qsizetype) {
                    auto *row = new CatalogueRow(grade.name);
                    // The syllabus is dropped from here on: term plans are looked up by subject
                    // and grade alone.
                    connect(row, &QAbstractButton::clicked, this, [this, grade] {
                        routes::show(this, routes::kBrowseTermPlans, {{u"subject"_s, subject_}, {u"grade"_s, grade}});
                    });
                    return row;
                }));
        },
        [this](const QString &error) {
            state_ = LoadState::Failed;
            setBody(centredMessage(u"Error: "_s + error));
        });
}

QCoro::Task<QList<ZideveviGrade>> BrowseGradesPage::fetchGrades()
{
    return catalogue::fetchGrades(subject_.id, syllabus_.id);
}

// ---- BrowseTermPlansPage ----

BrowseTermPlansPage::BrowseTermPlansPage(ZideveviSubject subject, ZideveviGrade grade, QWidget *parent)
    : Screen(parent),
      subject_(std::move(subject)),
      grade_(std::move(grade)),
      uid_(signedInUid())
{
    setTitle(grade_.name + u" - "_s + subject_.name);
    // Called for its effect on the app bar: it puts the download action there for the first time.
    setImporting(false);
    setBody(tk::centredSpinner());
    startLoad<ZideveviTermPlan>(
        this, [this] { return fetchTermPlans(); },
        [this](const QList<ZideveviTermPlan> &plans) {
            // Kept for importAllTerms, which works on the loaded plans and does not read them
            // again. It has to be a copy, since the load's own list does not outlive the callback.
            termPlans_ = plans;
            setBody(levelBody<ZideveviTermPlan>(
                plans, state_, u"වාර සැලැස්ම් හමු නොවීය."_s, tk::icon(tk::Icon::EventNote, tk::colors::label, 80),
                [this](const ZideveviTermPlan &plan, qsizetype) {
                    auto *row = new CatalogueRow(plan.name);
                    // Counts the ids listed in the plan, so it can exceed the lessons shown on the
                    // next page if some ids have no document.
                    row->setSubtitle(u"පාඩම් "_s + QString::number(plan.lessonIds.size()) + u"ක්"_s);
                    connect(row, &QAbstractButton::clicked, this, [this, plan] {
                        routes::show(this, routes::kLessonsList,
                                     {{u"termPlan"_s, plan}, {u"subject"_s, subject_}, {u"grade"_s, grade_}});
                    });
                    return row;
                }));
        },
        [this](const QString &error) {
            state_ = LoadState::Failed;
            setBody(centredMessage(u"දෝෂය: "_s + error));
        });
}

QCoro::Task<QList<ZideveviTermPlan>> BrowseTermPlansPage::fetchTermPlans()
{
    return catalogue::fetchTermPlans(subject_.id, grade_.id);
}

void BrowseTermPlansPage::setImporting(bool importing)
{
    importing_ = importing;
    // The actions are rebuilt on each change, so the bar holds either the spinner or the download
    // button and never both.
    clearActions();
    if (importing) {
        auto *spinner = new tk::Spinner(24);
        spinner->setColor(tk::colors::white);
        spinner->setStrokeWidth(2);
        spinner->setFixedSize(24, 24);
        spinner->setObjectName(u"importSpinner"_s);
        addActionWidget(spinner);
        return;
    }
    addAction(tk::icon(tk::Icon::Download, tk::colors::onAppBar), u"සියලුම වාර ආනයනය කරන්න"_s, [this] {
        if (!importing_)
            tk::launch(
                this, [this] { return importAllTerms(); }, u"import of all terms"_s);
    });
}

QCoro::Task<> BrowseTermPlansPage::importAllTerms()
{
    // Without a signed-in user there is no list to import into, and the coroutine ends before any
    // read or dialog.
    if (!uid_)
        co_return;
    // A copy in the coroutine's frame, so that later steps do not have to go back to the page for
    // it.
    const QString uid = *uid_;
    tk::Guard guard(this);
    const catalogue::TimetableChoice choice = co_await catalogue::loadTimetableChoice(uid);
    // The dialog below needs the page as its parent and reads its subject and grade, so the page
    // must still exist.
    KORVANE_RETURN_IF_GONE(guard);
    const std::any answer = co_await tk::showDialog(this, new ImportAllTermsDialog(subject_.name, grade_.name, choice));
    // The pointer form of any_cast gives null instead of throwing when the dialog was closed
    // without an id. On success it points into `answer`, which lives until the coroutine ends.
    const QString *timetableId = std::any_cast<QString>(&answer);
    if (!guard || !timetableId)
        co_return;
    // The dialog returns only the id; the name is looked up in the same list that the dialog
    // offered.
    const catalogue::TimetableTie timetable{*timetableId, catalogue::timetableName(choice.timetables, *timetableId)};

    // Set after the answer, so the spinner stands for the import itself and not for the time the
    // question is open.
    setImporting(true);
    try {
        const auto counts = co_await catalogue::importAllPlans(uid, termPlans_, subject_.name, grade_.name, timetable,
                                                               catalogue::systemClock);
        if (guard) {
            // An empty result means there was nothing to import; the page then stays open with a
            // message. With counts, even when plans were passed over, the user is taken back to
            // the first page.
            if (!counts) {
                tk::showMessage(this, u"ආනයනය කිරීමට ප්රධාන සැලැස්ම් හමු නොවීය."_s);
            } else {
                tk::showMessage(this, catalogue::importAllMessage(*counts));
                // The navigator can be null, in which case the message is shown and the page
                // stays.
                if (tk::Navigator *nav = navigator())
                    nav->popUntilFirst();
            }
        }
    } catch (...) {
        if (guard)
            tk::showFailure(this, u"සියලුම වාර ආනයනයේ දෝෂය: "_s, std::current_exception());
    }
    // Reached after success and failure alike, so the download button comes back. The guard is
    // asked again because leaving the page just above may have destroyed it.
    if (guard)
        setImporting(false);
}

// ---- LessonsListPage ----

LessonsListPage::LessonsListPage(ZideveviTermPlan termPlan, ZideveviSubject subject, ZideveviGrade grade,
                                 QWidget *parent)
    : Screen(parent),
      termPlan_(std::move(termPlan)),
      subject_(std::move(subject)),
      grade_(std::move(grade)),
      uid_(signedInUid())
{
    setTitle(termPlan_.name);
    auto *importButton = new QPushButton(tk::buttonText(u"Import to My Plans"_s));
    importButton->setObjectName(u"importPlanButton"_s);
    importButton->setIcon(tk::icon(tk::Icon::Download, tk::colors::onAppBar));
    importButton->setIconSize(QSize(22, 22));
    importButton->setCursor(Qt::PointingHandCursor);
    // An extended button: as wide as its label.
    importButton->setStyleSheet(u"QPushButton { max-width: 480px; padding: 0px 20px; font-size: 15px; }"_s);
    setFloatingButton(importButton);
    // The lessons are handed over as they are at the moment of the click, and the coroutine keeps
    // its own copy of them.
    connect(importButton, &QPushButton::clicked, this, [this] {
        if (!importing_)
            tk::launch(
                this, [this] { return importPlan(lessons_); }, u"plan import"_s);
    });
    // No lessons are loaded yet, so this hides the button until there is something to import.
    updateImportButton();
    setBody(tk::centredSpinner());
    startLoad<Lesson>(
        this, [this] { return fetchLessons(); },
        [this](const QList<Lesson> &lessons) {
            // Stored before updateImportButton() runs at the end of this callback, since the
            // button depends on both the lessons and the state that levelBody sets.
            lessons_ = lessons;
            setBody(levelBody<Lesson>(
                lessons, state_, u"No lessons found for this plan."_s, {},
                [this](const Lesson &lesson, qsizetype i) {
                    auto *row = new CatalogueRow(lesson.title);
                    // Counts from 1 over the lessons found, so an id without a document leaves no
                    // gap in the numbers.
                    row->setLeading(QString::number(i + 1));
                    row->setSubtitle(lesson.description);
                    // A lesson opens a dialog and not a further page, so the row has no arrow.
                    row->setChevron(false);
                    connect(row, &QAbstractButton::clicked, this, [this, lesson] { showLessonDetailsDialog(lesson); });
                    return row;
                },
                80));
            updateImportButton();
        },
        [this](const QString &error) {
            // lessons_ stays empty after a failure, and the update at the end keeps the import
            // button hidden.
            state_ = LoadState::Failed;
            setBody(centredMessage(u"Error: "_s + error));
            updateImportButton();
        });
}

QCoro::Task<QList<Lesson>> LessonsListPage::fetchLessons() { return catalogue::fetchLessons(termPlan_.lessonIds); }

void LessonsListPage::showLessonDetailsDialog(const Lesson &lesson)
{
    // The lesson is captured by value so that the dialog can be built from it whenever the
    // launched task runs. The dialog's answer carries nothing of use and is dropped.
    tk::launch(
        this, [this, lesson] { return ignoreResult(tk::showDialog(this, new LessonDetailsDialog(lesson))); },
        u"lesson details"_s);
}

void LessonsListPage::setImporting(bool importing)
{
    importing_ = importing;
    updateImportButton();
}

void LessonsListPage::updateImportButton()
{
    // All three conditions must hold: the lessons are on screen, there is at least one, and no
    // import is running. The method can be called at any time, as it works the visibility out
    // afresh and does nothing without a button.
    if (QAbstractButton *button = floatingButton())
        button->setVisible(state_ == LoadState::Shown && !lessons_.isEmpty() && !importing_);
}

QCoro::Task<bool> LessonsListPage::checkIfPlanExists(QString name)
{
    // "Exists" is the answer that stops an import, so it is the one given when there is no user.
    // importPlan checks the user first and does not get here in that case.
    if (!uid_)
        co_return true;
    // One match settles the question, so the query is limited to a single document. The name has
    // to match exactly.
    const cloud::QuerySnapshot found = co_await cloud::Firestore::instance()
                                           .collection(paths::userTermPlans(*uid_))
                                           .where(u"name"_s, u"=="_s, name)
                                           .limit(1)
                                           .get();
    co_return !found.empty();
}

QCoro::Task<> LessonsListPage::importPlan(QList<Lesson> lessons)
{
    // The user is told here, before the button is hidden, so this early return has nothing to
    // restore.
    if (!uid_) {
        tk::showMessage(this, u"Error: Not logged in."_s);
        co_return;
    }
    const QString uid = *uid_;
    tk::Guard guard(this);
    // Hides the button during the check, the question and the write. From here on the paths meet
    // at the end of the method, where it is restored.
    setImporting(true);
    try {
        // The lookup uses the name that importedName makes from the catalogue plan's name, not
        // that name itself.
        const QString name = catalogue::importedName(termPlan_.name);
        if (co_await checkIfPlanExists(name)) {
            if (guard)
                tk::showMessage(this, u"This plan is already in \"My Manual Plans\"."_s);
        } else if (guard) {
            // Asked only after the name was found to be free, so the user does not confirm a copy
            // that would then be refused.
            const bool yes =
                co_await tk::confirm(this, u"Import Plan?"_s,
                                     u"This will create a copy of \""_s + termPlan_.name +
                                         u"\" in your \"My Manual Plans\" list. Do you want to continue?"_s,
                                     u"Cancel"_s, u"Import"_s);
            // The page may have gone while the question was open. The copy below is made from its
            // plan, subject and grade, so nothing is written in that case.
            if (yes && guard) {
                const UserTermPlan copy =
                    catalogue::importedPlan(termPlan_, subject_.name, grade_.name, lessons, catalogue::systemClock);
                co_await cloud::Firestore::instance().collection(paths::userTermPlans(uid)).add(copy.toFirestore());
                // The write is done at this point whether or not the page remains; only the
                // message and the way back to the first page depend on it.
                if (guard) {
                    tk::showMessage(this, u"Plan imported successfully to \"My Manual Plans\"!"_s);
                    if (tk::Navigator *nav = navigator())
                        nav->popUntilFirst();
                }
            }
        }
    } catch (...) {
        // Covers a failure of the check, the question or the write; if the page has gone, the
        // error is dropped silently.
        if (guard)
            tk::showFailure(this, u"Error importing plan: "_s, std::current_exception());
    }
    // Brings the button back after a refusal, a cancel or an error. After a successful import the
    // page may already be gone, hence the guard.
    if (guard)
        setImporting(false);
}

}  // namespace korvane
