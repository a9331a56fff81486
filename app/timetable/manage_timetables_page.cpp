/*
 * Shows the signed-in teacher's timetables as a list of cards that follows a Firestore listener.
 * Each snapshot goes to showList(), which rebuilds the whole body through buildRow(), while errors
 * and the empty list go to showMessageText(). The buttons and the card tap open dialogs and other
 * screens as launched coroutines. timetables_ mirrors what is on screen, and deleteTimetable()
 * relies on that to see whether its target still exists after the question has been answered.
 * Deleting does not touch the list directly; the rows change only when the listener reports.
 */
#include "timetable/manage_timetables_page.h"

#include "timetable/add_edit_period_page.h"
#include "timetable/calculate_times_dialog.h"
#include "timetable/slot_kind_style.h"
#include "timetable/timetable_settings_page.h"
#include "timetable/timetable_store.h"
#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/guard.h"
#include "toolkit/modal.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using toolkit::TextRole;

namespace {

QLabel *centred(const QString &text)
{
    auto *label = toolkit::plainLabel(text);
    label->setObjectName(QStringLiteral("centredText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A card that reports a click anywhere outside its buttons.
class TappableCard : public toolkit::Card {
public:
    // Empty until buildRow() sets it, and tested before the call because invoking an empty
    // std::function throws.
    std::function<void()> onTap;

protected:
    // Qt delivers the release to the widget that took the press even when the pointer has moved
    // away, so the rect() test drops a press that was dragged off the card. A click on one of the
    // tool buttons is taken by the button and does not arrive here.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
};

}  // namespace

// Without a signed-in user the constructor stops after the message: no title, no add button and no
// listener. Everything below the early return may therefore dereference uid_.
ManageTimetablesPage::ManageTimetablesPage(QWidget *parent) : Screen(parent), uid_(signedInUid())
{
    if (!uid_) {
        setBody(centred(QStringLiteral("ඇතුළත් වී නැත")));
        return;
    }
    setTitle(QStringLiteral("කාලසටහන් කළමනාකරණය"));
    auto *add = new QPushButton;
    add->setObjectName(QStringLiteral("addTimetable"));
    add->setIcon(toolkit::icon(toolkit::Icon::Add, toolkit::colors::onPrimary));
    add->setIconSize(QSize(24, 24));
    add->setFixedSize(56, 56);
    add->setStyleSheet(QStringLiteral("background: %1; border-radius: 16px;").arg(toolkit::colors::primary.name()));
    // The navigator is looked up at the click, not at construction, and a null result makes the
    // click do nothing.
    connect(add, &QPushButton::clicked, this, [this] {
        if (auto *nav = navigator())
            toolkit::launch(this, [nav]() -> QCoro::Task<> { co_await nav->push(new TimetableSettingsPage()); });
    });
    setFloatingButton(add);

    // Stays until the listener's first snapshot or error replaces the body.
    setBody(toolkit::centredSpinner());

    // The collection path is built from uid_, so the list holds this user's timetables. Both
    // callbacks capture the page, and the registration is kept in a member for as long as the page
    // lives.
    listener_ = cloud::Firestore::instance()
                    .collection(paths::timetables(*uid_))
                    .snapshots([this](const cloud::QuerySnapshot &snapshot) { showList(snapshot); },
                               [this](const cloud::FirestoreException &e) {
                                   showMessageText(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
                               });
}

// Clears the list as well as the view, so a delete question still open at this moment finds its
// timetable gone and stops. column_ pointed into the body being replaced and must not be used
// after that.
void ManageTimetablesPage::showMessageText(const QString &text)
{
    timetables_.clear();
    column_ = nullptr;
    setBody(centred(text));
}

void ManageTimetablesPage::showList(const cloud::QuerySnapshot &snapshot)
{
    // Filled separately from timetables_, so a conversion that throws halfway never leaves a
    // partial list on show. One document that cannot be converted replaces all rows with the error
    // text.
    QList<Timetable> timetables;
    try {
        for (const auto &doc : snapshot.docs)
            timetables.append(Timetable::fromFirestore(doc));
    } catch (const std::exception &e) {
        showMessageText(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
        return;
    }
    // Passing through showMessageText() also empties timetables_, so the last timetable does not
    // linger there after it has been deleted.
    if (timetables.isEmpty()) {
        showMessageText(QStringLiteral("කාලසටහන් නොමැත. එකක් සාදන්න + බොත්තම ඔබන්න."));
        return;
    }
    timetables_ = timetables;
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    column_ = new QVBoxLayout(content);
    // The bottom margin of 88 leaves more than the add button's own height of 56 below the last
    // row.
    column_->setContentsMargins(12, 12, 12, 88);
    column_->setSpacing(8);
    for (const Timetable &t : std::as_const(timetables_))
        column_->addWidget(buildRow(t));
    // Takes up the spare height, so a few rows stay at the top and are not spread over the page.
    column_->addStretch(1);
    scroll->setWidget(content);
    setBody(scroll);
}

// Each handler captures its own copy of the timetable. The argument refers to an element of
// timetables_, which the next snapshot replaces, so capturing it by reference would leave the
// handlers with a dangling reference.
QWidget *ManageTimetablesPage::buildRow(const Timetable &timetable)
{
    auto *card = new TappableCard;
    card->setObjectName(QStringLiteral("timetableRow"));
    card->setCursor(Qt::PointingHandCursor);
    card->content()->setContentsMargins(16, 10, 8, 10);
    auto *row = new QHBoxLayout;
    card->content()->addLayout(row);
    auto *text = new QVBoxLayout;
    auto *title = toolkit::clampedLabel(timetable.name, 2, TextRole::TitleMedium, toolkit::colors::text, true);
    title->setObjectName(QStringLiteral("rowTitle"));
    auto *subtitle = toolkit::plainLabel(QStringLiteral("කාලච්ඡේද එකතු/සංස්කරණය කිරීමට ටැප් කරන්න"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    subtitle->setWordWrap(true);
    text->addWidget(title);
    text->addWidget(subtitle);
    row->addLayout(text, 1);

    // Adds the button to the row as it creates it, so the order of the calls below is the order on
    // screen. The text column has stretch 1 and pushes the buttons to the far edge.
    auto button = [row](toolkit::Icon glyph, const QColor &color, const QString &tip, const char *name) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(toolkit::icon(glyph, color));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    auto *timer = button(toolkit::Icon::Timer, toolkit::colors::secondary, QStringLiteral("කාලච්ඡේද වේලා ගණනය කරන්න"),
                         "timesButton");
    auto *edit = button(toolkit::Icon::Edit, toolkit::colors::primary, QStringLiteral("කාලසටහන සැකසුම් සංස්කරණය කරන්න"),
                        "editButton");
    auto *remove = button(toolkit::Icon::Delete, toolkit::colors::red, QStringLiteral("කාලසටහන මකන්න"), "deleteButton");

    connect(timer, &QToolButton::clicked, this, [this, timetable] {
        toolkit::launch(this, [this, timetable] { return showCalculateTimesDialog(this, timetable); });
    });
    connect(edit, &QToolButton::clicked, this, [this, timetable] {
        if (auto *nav = navigator())
            toolkit::launch(this, [nav, timetable]() -> QCoro::Task<> {
                co_await nav->push(new EditTimetableSettingsPage(timetable));
            });
    });
    connect(remove, &QToolButton::clicked, this,
            [this, timetable] { toolkit::launch(this, [this, timetable] { return deleteTimetable(timetable); }); });
    // timetables_ is read at the tap, not when the row was built, so the editor gets the current
    // list together with the tapped timetable. The page is created only once a navigator is known
    // to exist to take it.
    card->onTap = [this, timetable] {
        if (auto *nav = navigator()) {
            auto *page = new AddEditPeriodPage(timetables_, timetable);
            toolkit::launch(this, [nav, page]() -> QCoro::Task<> { co_await nav->push(page); });
        }
    };
    return card;
}

// Takes the timetable by value because the coroutine suspends: the copy lives in the coroutine
// frame, even if the row that started it is rebuilt in the meantime.
QCoro::Task<> ManageTimetablesPage::deleteTimetable(Timetable timetable)
{
    if (!uid_)
        co_return;
    // Created before the first co_await and tested after each one. The page can be destroyed while
    // the coroutine is suspended, and after that no member may be touched.
    toolkit::Guard guard(this);
    const QString quoted = QStringLiteral("\"%1\"").arg(timetable.name);
    const bool yes = co_await toolkit::confirm(
        this, QStringLiteral("කාලසටහන මකන්න"),
        quoted + QStringLiteral(" මකන්න ඔබට විශ්වාසද?\n\nමෙය සම්බන්ධිත සියලු කාලච්ඡේද සහ කාලච්ඡේද වේලා මකා දමනු ඇත. "
                                "මෙම ක්රියාව අහෝසි කළ නොහැක."),
        QStringLiteral("අවලංගු කරන්න"), QStringLiteral("මකන්න"), {.yesColor = toolkit::colors::red});
    KORVANE_RETURN_IF_GONE(guard);
    // A snapshot may have arrived while the question was open, for example after a delete on
    // another device. The match is by id, so a timetable that was merely renamed still counts as
    // shown.
    const bool stillShown =
        std::any_of(timetables_.begin(), timetables_.end(), [&](const Timetable &t) { return t.id == timetable.id; });
    if (!yes || !stillShown)
        co_return;
    // The exception is stored and not reported inside the catch block, so success and failure both
    // pass the same check that the page still exists before a message is shown.
    std::exception_ptr failure;
    try {
        // The korvane:: prefix is required: inside the class the plain name finds this member
        // function, which hides the free function.
        co_await korvane::deleteTimetable(*uid_, timetable.id);
    } catch (...) {
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure)
        toolkit::showFailure(this, QStringLiteral("කාලසටහන මකන විට දෝෂයක් සිදු විය: "), failure,
                             {.background = toolkit::colors::red});
    else
        toolkit::showMessage(this, quoted + QStringLiteral(" මකා දමන ලදි"));
}

}  // namespace korvane
