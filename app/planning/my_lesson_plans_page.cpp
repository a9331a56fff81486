/*
 * Shows the signed-in user's lesson plans as one hand-painted list that follows a live query. Each
 * answer of the query goes through buildPlans, which makes a fresh LessonPlanList and refills
 * plans_, so that a row and its plan share one index. The list only turns mouse positions into row
 * indexes and emits signals; the page opens the editor or starts the delete. Nothing here edits
 * the shown rows after a save or a delete: the next answer of the query rebuilds them. Without a
 * signed-in user no query starts and a fixed text shows instead.
 */
#include "planning/my_lesson_plans_page.h"

#include "main/paths.h"
#include "main/signed_in_user.h"
#include "toolkit/live_list.h"

#include "cloud/auth.h"
#include "main/records/timetable_records.h"
#include "planning/ai/ai_plan_ui.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"
#include "toolkit/icons.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

namespace korvane {

using namespace planning;

namespace {

// Rows repeat every kCardHeight + kCardGap = 82 pixels after the top margin. sizeHint, rowRect,
// rowAt and paintEvent all count on this step, so a change to it must reach all four.
constexpr int kCardHeight = 76;
constexpr int kAvatar = 40;
constexpr int kPadding = 16;
constexpr int kDeleteSize = 40;
constexpr int kCardGap = 6;
constexpr int kListMargin = 12;
constexpr int kRoomForButton = 84;

// Made on the first call and then reused for each card. A QPixmap needs a running QGuiApplication,
// so it can't be a plain global. The 22 pixel size goes with the offset of 11 in paintEvent, which
// centres it.
const QPixmap &avatarIcon()
{
    static const QPixmap pixmap = toolkit::icon(toolkit::Icon::Document, toolkit::colors::onAppBar).pixmap(22, 22);
    return pixmap;
}

const QPixmap &deleteIcon()
{
    static const QPixmap pixmap = toolkit::icon(toolkit::Icon::Delete, toolkit::colors::red).pixmap(22, 22);
    return pixmap;
}

// Titles and units are drawn and measured as a single line, so a line break in the stored text
// becomes a blank first. The tooltip shows the text with its breaks.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QLabel *centred(const QString &text)
{
    QLabel *label = toolkit::plainTextLabel(text, toolkit::TextRole::BodyLarge, toolkit::colors::label);
    label->setObjectName(QStringLiteral("centredMessage"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// ---- LessonPlanList ----

LessonPlanList::LessonPlanList(QList<Row> rows, QWidget *parent) : QWidget(parent), rows_(std::move(rows))
{
    setObjectName(QStringLiteral("lessonPlanList"));
    // The scroll area decides the width, while the height is fixed by the number of rows, which
    // never changes during the life of this widget.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
    // Without tracking, Qt sends move events only while a button is held, and the hover circle and
    // the hand cursor would not follow the mouse.
    setMouseTracking(true);
}

// Three rows give 12 + 3 * 82 + 84 = 342 pixels; no rows still leave 96.
QSize LessonPlanList::sizeHint() const
{
    // Room below the last card for the add button.
    return {320, kListMargin + int(rows_.size()) * (kCardHeight + kCardGap) + kRoomForButton};
}

QString LessonPlanList::deleteToolTip() { return QStringLiteral("Delete Plan"); }

QRect LessonPlanList::rowRect(int index) const
{
    return QRect(kListMargin, kListMargin + index * (kCardHeight + kCardGap), std::max(0, width() - 2 * kListMargin),
                 kCardHeight);
}

QRect LessonPlanList::deleteRect(int index) const
{
    // At a width of 320 row 0 spans x 12 to 307, so the icon's square starts at 307 - 8 - 40 = 259
    // and, centred in the height, at y 12 + 18 = 30.
    const QRect row = rowRect(index);
    return QRect(row.right() - kPadding / 2 - kDeleteSize, row.top() + (kCardHeight - kDeleteSize) / 2, kDeleteSize,
                 kDeleteSize);
}

QRect LessonPlanList::textRect(int index) const
{
    // The text takes what is left between the avatar and the delete square. At a width of 320 it
    // starts at 82 and is 259 - 82 - 8 = 169 wide; in a very narrow list it shrinks to 0 instead
    // of going negative.
    const QRect row = rowRect(index);
    const int left = row.left() + kPadding + kAvatar + 14;
    return QRect(left, row.top(), std::max(0, deleteRect(index).left() - left - 8), kCardHeight);
}

int LessonPlanList::rowAt(const QPoint &point) const
{
    // Integer division rounds toward zero, so points above the first card are turned away before
    // it. A drag that leaves the widget can bring negative positions here.
    if (point.y() < kListMargin)
        return -1;
    // The division alone would count the gap as part of the card above it. For y = 90 it gives row
    // 0, but that card ends at y 87, so the contains test answers -1.
    const int index = (point.y() - kListMargin) / (kCardHeight + kCardGap);
    return index < rows_.size() && rowRect(index).contains(point) ? index : -1;
}

void LessonPlanList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = toolkit::font(toolkit::TextRole::BodyLarge, true);
    const QFont unitFont = toolkit::font(toolkit::TextRole::BodyMedium);
    const QFontMetrics tm(titleFont);
    const QFontMetrics um(unitFont);
    // Starts at the first row that can touch the exposed area and stops below it, so the cost
    // depends on what is visible and not on the number of plans. An area starting at y 200 begins
    // with row 188 / 82 = 2.
    const int first = std::max(0, (event->rect().top() - kListMargin) / (kCardHeight + kCardGap));
    for (int i = first; i < rows_.size(); ++i) {
        const QRect row = rowRect(i);
        if (row.top() > event->rect().bottom())
            break;
        const Row &r = rows_.at(i);
        if (!r.error.isEmpty()) {
            p.setFont(unitFont);
            p.setPen(toolkit::colors::red);
            p.drawText(row.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       um.elidedText(oneLine(r.error), Qt::ElideRight, row.width() - 2 * kPadding));
            continue;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(toolkit::colors::surface);
        p.drawRoundedRect(row, 12, 12);
        const QPointF centre(row.left() + kPadding + kAvatar / 2.0, row.center().y() + 0.5);
        p.setBrush(toolkit::colors::primary);
        p.drawEllipse(centre, kAvatar / 2.0, kAvatar / 2.0);
        p.drawPixmap(QPointF(centre.x() - 11, centre.y() - 11), avatarIcon());
        const QRect bin = deleteRect(i);
        if (hoveredDelete_ == i) {
            p.setBrush(QColor(255, 255, 255, 24));
            p.drawEllipse(bin);
        }
        p.drawPixmap(bin.center() - QPoint(11, 11), deleteIcon());

        const QRect text = textRect(i);
        // Centres the two text lines and their gap of 2 as one block. With line heights of 20 and
        // 17 the title starts (76 - 39) / 2 = 18 pixels below the card's top.
        const int top = text.top() + (kCardHeight - tm.height() - um.height() - 2) / 2;
        p.setFont(titleFont);
        p.setPen(toolkit::colors::text);
        p.drawText(QRect(text.left(), top, text.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   tm.elidedText(oneLine(r.title), Qt::ElideRight, text.width()));
        p.setFont(unitFont);
        p.setPen(toolkit::colors::label);
        p.drawText(QRect(text.left(), top + tm.height() + 2, text.width(), um.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, um.elidedText(oneLine(r.unit), Qt::ElideRight, text.width()));
    }
}

void LessonPlanList::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : -1;
}

void LessonPlanList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int index = rowAt(at);
    // A tap needs press and release of the left button on the same row. Other buttons leave
    // pressed_ at -1, which no valid index matches.
    const bool tap = event->button() == Qt::LeftButton && index >= 0 && index == pressed_;
    pressed_ = -1;
    // A row with an error has only an empty Lesson behind it in plans_, so it must neither open
    // nor offer a delete.
    if (!tap || !rows_.at(index).error.isEmpty())
        return;
    if (deleteRect(index).contains(at))
        emit deleteRequested(index);
    else
        emit openRequested(index);
}

void LessonPlanList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int index = rowAt(at);
    const int over = index >= 0 && rows_.at(index).error.isEmpty() && deleteRect(index).contains(at) ? index : -1;
    // Repaints just the square that lost the hover and the one that gained it, and nothing while
    // the mouse stays within one of them.
    if (over != hoveredDelete_) {
        if (hoveredDelete_ >= 0)
            update(deleteRect(hoveredDelete_));
        hoveredDelete_ = over;
        if (over >= 0)
            update(deleteRect(over));
    }
    setCursor(index >= 0 && rows_.at(index).error.isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LessonPlanList::leaveEvent(QEvent *)
{
    // No further move event tells the list that the mouse has gone, so the hover circle is cleared
    // here.
    if (hoveredDelete_ >= 0)
        update(deleteRect(hoveredDelete_));
    hoveredDelete_ = -1;
}

bool LessonPlanList::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = rowAt(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            return true;
        }
        const Row &r = rows_.at(index);
        const QRect text = textRect(index);
        if (!r.error.isEmpty())
            QToolTip::showText(help->globalPos(), r.error, this);
        else if (deleteRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), deleteToolTip(), this);
        else if (QFontMetrics(toolkit::font(toolkit::TextRole::BodyLarge, true)).horizontalAdvance(oneLine(r.title)) >
                     text.width() ||
                 QFontMetrics(toolkit::font(toolkit::TextRole::BodyMedium)).horizontalAdvance(oneLine(r.unit)) >
                     text.width())
            QToolTip::showText(help->globalPos(), r.title + QLatin1Char('\n') + r.unit, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// ---- MyLessonPlansPage ----

MyLessonPlansPage::MyLessonPlansPage(QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("myLessonPlansPage"));
    setTitle(QStringLiteral("My Lesson Plans"));
    list_ = new toolkit::LiveList;
    connect(list_, &toolkit::LiveList::updated, this, &MyLessonPlansPage::shown);
    setBody(list_);

    auto *add = new QPushButton;
    add->setObjectName(QStringLiteral("addPlan"));
    add->setIcon(toolkit::icon(toolkit::Icon::Add, toolkit::colors::onPrimary));
    add->setIconSize(QSize(24, 24));
    add->setToolTip(QStringLiteral("Write New Lesson Plan"));
    add->setFixedSize(56, 56);
    add->setStyleSheet(QStringLiteral("QPushButton#addPlan { background: %1; border-radius: 16px; border: none; }")
                           .arg(toolkit::colors::primary.name()));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(add);

    uid_ = signedInUid();
    setupStream();
    own([this] { list_->stop(); });
}

void MyLessonPlansPage::setupStream()
{
    if (!uid_) {
        list_->showFixed(centred(QStringLiteral("Not logged in.")));
        emit shown();
        return;
    }
    // Firestore leaves documents without the ordering field out of the result, so a plan stored
    // without lastUpdatedAt would not appear in this list.
    list_->listen(
        cloud::Firestore::instance()
            .collection(paths::myLessonPlans(*uid_))
            .orderBy(QStringLiteral("lastUpdatedAt"), true),
        [this](const QList<cloud::DocumentSnapshot> &docs) { return buildPlans(docs); },
        [](const QString &error) { return centred(QStringLiteral("Error: ") + error); });
}

QWidget *MyLessonPlansPage::buildPlans(const QList<cloud::DocumentSnapshot> &docs)
{
    if (docs.isEmpty())
        return centred(QStringLiteral("No lesson plans found. Tap + to write one."));
    QList<LessonPlanList::Row> rows;
    QList<Lesson> plans;
    rows.reserve(docs.size());
    plans.reserve(docs.size());
    for (const cloud::DocumentSnapshot &doc : docs) {
        try {
            Lesson plan = Lesson::fromFirestore(doc);
            rows.append({plan.id,
                         plan.title,
                         plan.unit && !plan.unit->isEmpty() ? *plan.unit : QStringLiteral("No unit specified"),
                         {}});
            plans.append(std::move(plan));
        } catch (const std::exception &e) {
            // One unreadable document costs only its own row. The empty Lesson keeps the indexes
            // in step: if the second of three documents fails, row 2 still opens plans_ entry 2.
            rows.append({doc.id, {}, {}, QStringLiteral("Error: ") + toolkit::errorText(e)});
            plans.append(Lesson());
        }
    }
    plans_ = std::move(plans);
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("planList"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new LessonPlanList(std::move(rows));
    connect(list, &LessonPlanList::openRequested, this, [this](int i) { openEditor(plans_.value(i)); });
    // The id is read from the list that sent the signal, which is alive while it emits, so it
    // belongs to the row that was clicked.
    connect(list, &LessonPlanList::deleteRequested, this, [this, list](int i) { deletePlan(list->rows().at(i).id); });
    area->setWidget(list);
    return area;
}

LessonPlanList *MyLessonPlansPage::list() const
{
    // The list sits inside the scroll area's viewport, hence the search through descendants. A
    // message label has no such child and gives null.
    QWidget *content = list_->content();
    return content ? content->findChild<LessonPlanList *>() : nullptr;
}

bool MyLessonPlansPage::waiting() const { return list_->waiting(); }

QStringList MyLessonPlansPage::shownTitles() const
{
    QStringList titles;
    if (LessonPlanList *l = list())
        for (const auto &r : l->rows())
            titles.append(r.error.isEmpty() ? r.title : r.error);
    return titles;
}

QString MyLessonPlansPage::message() const
{
    // Zero width spaces are taken out, so callers can compare the result with the plain message.
    // The cast gives null for a scroll area as well as for no content.
    auto *label = qobject_cast<QLabel *>(list_->content());
    return label ? label->text().remove(QChar(0x200B)) : QString();
}

void MyLessonPlansPage::openEditor(std::optional<Lesson> plan)
{
    // The page is created only when there is a navigator to hand it to. Dropping the returned task
    // does not stop the push, since a QCoro coroutine runs on without its task object.
    if (toolkit::Navigator *nav = navigator()) {
        auto task = nav->push(new EditMyCustomLessonPlanPage(std::move(plan)));
        Q_UNUSED(task);  // the live list shows what the editor saved
    }
}

void MyLessonPlansPage::deletePlan(const QString &id)
{
    if (!uid_)
        return;
    toolkit::launch(
        this, [this, id] { return deletePlanTask(id); }, QStringLiteral("lesson plan delete"));
}

// The id is taken by value because a coroutine keeps its own copy of such a parameter; a reference
// could dangle once the dialog suspends it. deletePlan has already checked uid_, which is
// dereferenced below.
QCoro::Task<> MyLessonPlansPage::deletePlanTask(QString id)
{
    // Made before the first co_await and tested after each one, because the page can be closed
    // while the dialog or the removal is pending and `this` must not be used then.
    const toolkit::Guard guard(this);
    const bool yes = co_await toolkit::confirm(
        this, QStringLiteral("Delete Lesson Plan?"),
        QStringLiteral("Are you sure you want to permanently delete this lesson plan?"), QStringLiteral("Cancel"),
        QStringLiteral("Delete"), {.yesColor = toolkit::colors::red});
    if (!yes || !guard)
        co_return;
    try {
        co_await cloud::Firestore::instance().collection(paths::myLessonPlans(*uid_)).docById(id).remove();
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showMessage(this, QStringLiteral("Lesson plan deleted."));
    } catch (...) {
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, QStringLiteral("Error deleting plan: "), std::current_exception());
    }
}

}  // namespace korvane
