#include "planning/my_lesson_plans_page.h"

#include "cloud/auth.h"
#include "main/records/timetable_records.h"
#include "planning/ai/ai_plan_ui.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"

#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace korvane {

using namespace planning;

namespace {

constexpr int kCardHeight = 76;
constexpr int kAvatar = 40;
constexpr int kPadding = 16;
constexpr int kDeleteSize = 40;

const QPixmap &avatarIcon()
{
    static const QPixmap pixmap = planIcon(PlanIcon::Document, toolkit::colors::onAppBar).pixmap(22, 22);
    return pixmap;
}

const QIcon &deleteIcon()
{
    static const QIcon icon = planIcon(PlanIcon::Delete, planColors::red);
    return icon;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QLabel *centred(const QString &text)
{
    QLabel *label = plainTextLabel(text, toolkit::TextRole::BodyLarge, toolkit::colors::label);
    label->setObjectName(QStringLiteral("centredMessage"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// ---- LessonPlanCard ----

LessonPlanCard::LessonPlanCard(const QString &title, const QString &unit, std::function<void()> onOpen,
                               std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent),
      title_(title),
      unit_(unit.isEmpty() ? QStringLiteral("No unit specified") : unit),
      onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("lessonPlanCard"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(kCardHeight);
    setCursor(Qt::PointingHandCursor);
    delete_ = new QToolButton(this);
    delete_->setObjectName(QStringLiteral("deletePlan"));
    delete_->setIcon(deleteIcon());
    delete_->setIconSize(QSize(24, 24));
    delete_->setAutoRaise(true);
    delete_->setToolTip(QStringLiteral("Delete Plan"));
    delete_->setFixedSize(kDeleteSize, kDeleteSize);
    connect(delete_, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] {
        if (onDelete)
            onDelete();
    });
}

QSize LessonPlanCard::sizeHint() const { return {320, kCardHeight}; }

void LessonPlanCard::open()
{
    if (onOpen_)
        onOpen_();
}

QRect LessonPlanCard::textRect() const
{
    const int left = kPadding + kAvatar + 14;
    return QRect(left, 0, std::max(0, width() - left - kDeleteSize - kPadding), height());
}

void LessonPlanCard::paintEvent(QPaintEvent *)
{
    delete_->move(width() - kPadding / 2 - kDeleteSize, (height() - kDeleteSize) / 2);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(toolkit::colors::surface);
    p.drawRoundedRect(rect().adjusted(0, 2, 0, -2), 12, 12);
    const QPointF centre(kPadding + kAvatar / 2.0, height() / 2.0);
    p.setBrush(toolkit::colors::primary);
    p.drawEllipse(centre, kAvatar / 2.0, kAvatar / 2.0);
    const QPixmap &icon = avatarIcon();
    p.drawPixmap(QPointF(centre.x() - 11, centre.y() - 11), icon);

    const QRect text = textRect();
    const QFont titleFont = toolkit::font(toolkit::TextRole::BodyLarge, true);
    const QFont unitFont = toolkit::font(toolkit::TextRole::BodyMedium);
    const QFontMetrics tm(titleFont);
    const QFontMetrics um(unitFont);
    const int top = (height() - tm.height() - um.height() - 2) / 2;
    p.setFont(titleFont);
    p.setPen(toolkit::colors::text);
    p.drawText(QRect(text.left(), top, text.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tm.elidedText(oneLine(title_), Qt::ElideRight, text.width()));
    p.setFont(unitFont);
    p.setPen(toolkit::colors::label);
    p.drawText(QRect(text.left(), top + tm.height() + 2, text.width(), um.height()), Qt::AlignLeft | Qt::AlignVCenter,
               um.elidedText(oneLine(unit_), Qt::ElideRight, text.width()));
}

void LessonPlanCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

bool LessonPlanCard::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QRect text = textRect();
        const bool cut = QFontMetrics(toolkit::font(toolkit::TextRole::BodyLarge, true))
                                 .horizontalAdvance(oneLine(title_)) > text.width() ||
                         QFontMetrics(toolkit::font(toolkit::TextRole::BodyMedium)).horizontalAdvance(oneLine(unit_)) >
                             text.width();
        if (cut && text.contains(help->pos()))
            QToolTip::showText(help->globalPos(), title_ + QLatin1Char('\n') + unit_, this);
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
    auto *holder = new QWidget;
    holder_ = new QVBoxLayout(holder);
    holder_->setContentsMargins(0, 0, 0, 0);
    setBody(holder);

    auto *add = new QPushButton;
    add->setObjectName(QStringLiteral("addPlan"));
    add->setIcon(planIcon(PlanIcon::Add, toolkit::colors::onPrimary));
    add->setIconSize(QSize(24, 24));
    add->setToolTip(QStringLiteral("Write New Lesson Plan"));
    add->setFixedSize(56, 56);
    add->setStyleSheet(QStringLiteral("QPushButton#addPlan { background: %1; border-radius: 16px; border: none; }")
                           .arg(toolkit::colors::primary.name()));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(add);

    if (const auto user = cloud::Auth::instance().currentUser())
        uid_ = user->uid;
    setupStream();
    own([this] {
        if (plansStream_)
            plansStream_->cancel();
    });
}

void MyLessonPlansPage::setupStream()
{
    if (!uid_) {
        showText(QStringLiteral("Not logged in."));
        return;
    }
    waiting_ = true;
    auto *spinnerHolder = new QWidget;
    auto *centre = new QVBoxLayout(spinnerHolder);
    centre->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
    replaceBody(spinnerHolder);
    const toolkit::Guard guard(this);
    plansStream_ = cloud::Firestore::instance()
                       .collection(QStringLiteral("users"))
                       .doc(*uid_)
                       .collection(QStringLiteral("my_lesson_plans"))
                       .orderBy(QStringLiteral("lastUpdatedAt"), true)
                       .snapshots(
                           [this, guard](const cloud::QuerySnapshot &s) {
                               if (guard)
                                   showPlans(s.docs);
                           },
                           [this, guard](const cloud::FirestoreException &e) {
                               if (guard)
                                   showText(QStringLiteral("Error: ") + toolkit::errorText(e));
                           });
}

void MyLessonPlansPage::replaceBody(QWidget *content)
{
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    holder_->addWidget(content);
}

void MyLessonPlansPage::showText(const QString &text)
{
    waiting_ = false;
    replaceBody(centred(text));
    emit shown();
}

void MyLessonPlansPage::showPlans(const QList<cloud::DocumentSnapshot> &docs)
{
    if (docs.isEmpty()) {
        showText(QStringLiteral("No lesson plans found. Tap + to write one."));
        return;
    }
    waiting_ = false;
    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("planList"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    // Room below the last card for the add button.
    column->setContentsMargins(12, 12, 12, 96);
    column->setSpacing(6);
    for (const cloud::DocumentSnapshot &doc : docs) {
        try {
            const Lesson plan = Lesson::fromFirestore(doc);
            const QString id = plan.id;
            column->addWidget(new LessonPlanCard(
                plan.title, plan.unit.value_or(QString()), [this, plan] { openEditor(plan); },
                [this, id] { deletePlan(id); }));
        } catch (const std::exception &e) {
            QLabel *broken = plainTextLabel(QStringLiteral("Error: ") + toolkit::errorText(e),
                                            toolkit::TextRole::BodyMedium, planColors::red);
            broken->setObjectName(QStringLiteral("planError"));
            broken->setContentsMargins(kPadding, 8, kPadding, 8);
            column->addWidget(broken);
        }
    }
    column->addStretch(1);
    area->setWidget(list);
    replaceBody(area);
    emit shown();
}

QList<LessonPlanCard *> MyLessonPlansPage::cards() const
{
    return content_ ? content_->findChildren<LessonPlanCard *>() : QList<LessonPlanCard *>();
}

QString MyLessonPlansPage::message() const
{
    auto *label = qobject_cast<QLabel *>(content_);
    return label ? label->text().remove(QChar(0x200B)) : QString();
}

void MyLessonPlansPage::openEditor(std::optional<Lesson> plan)
{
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

QCoro::Task<> MyLessonPlansPage::deletePlanTask(QString id)
{
    const toolkit::Guard guard(this);
    const bool yes =
        co_await toolkit::confirm(this, QStringLiteral("Delete Lesson Plan?"),
                                  QStringLiteral("Are you sure you want to permanently delete this lesson plan?"),
                                  QStringLiteral("Cancel"), QStringLiteral("Delete"), {.yesColor = planColors::red});
    if (!yes || !guard)
        co_return;
    try {
        co_await cloud::Firestore::instance()
            .collection(QStringLiteral("users"))
            .doc(*uid_)
            .collection(QStringLiteral("my_lesson_plans"))
            .docById(id)
            .remove();
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showMessage(this, QStringLiteral("Lesson plan deleted."));
    } catch (...) {
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, QStringLiteral("Error deleting plan: "), std::current_exception());
    }
}

}  // namespace korvane
