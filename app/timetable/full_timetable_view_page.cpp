/*
 * Shows one timetable as a grid of school days against period slots, under a card that counts how
 * many slots are filled. Choosing a timetable, or returning from an editor, leads to
 * fetchTimetableData(), which fills slotTimes_ and entries_ and then calls rebuild(). That call
 * discards the old view and builds a spinner, a notice or the card and grid from the current
 * members, so state must be set before it. Entries and cell widgets share one key, the day and
 * slot joined by a hyphen, as in "Monday-3". Work that suspends holds a Guard and checks it before
 * touching the page again, since the page may close meanwhile.
 */
#include "timetable/full_timetable_view_page.h"

#include "main/records/normalization.h"
#include "timetable/add_edit_period_page.h"
#include "timetable/slot_kind_style.h"
#include "timetable/timetable_settings_page.h"
#include "timetable/timetable_store.h"
#include "cloud/firestore.h"
#include "plugins/printing_client.h"
#include "reports/pdf_generator.h"
#include "toolkit/labels.h"
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "main/signed_in_user.h"
#include "main/paths.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using toolkit::TextRole;

namespace {

// Pixel sizes of the grid. With five school days the narrowest grid is 80 + 5 × 120 = 680 wide;
// below that the scroll area scrolls sideways, above it the day columns take the extra width.
constexpr int kTimeColumnWidth = 80;
constexpr int kDayColumnWidth = 120;
constexpr int kHeaderHeight = 40;
constexpr int kRowHeight = 80;

const QColor &kBorder = toolkit::colors::surfaceHighest;
const QColor &kTextStrong = toolkit::colors::text;
const QColor &kGradeColor = toolkit::colors::secondary;

// A cell of fixed height with a background and thin borders, painted without
// a style sheet (the grid holds many); clickable when given a handler. A
// stretching cell is at least `width` wide and shares the grid's width.
class GridCell : public QWidget {
public:
    // The height is fixed in both modes. A stretching cell turns `width` into a minimum and lets
    // the layout widen it, while the others keep exactly that width, which holds the time column
    // at 80.
    GridCell(int width, int height, const QColor &background, bool stretches = false, QWidget *parent = nullptr)
        : QWidget(parent),
          background_(background)
    {
        setFixedHeight(height);
        if (stretches) {
            setMinimumWidth(width);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        } else {
            setFixedWidth(width);
        }
        setObjectName(QStringLiteral("gridCell"));
    }
    // Empty by default, and then a release goes on to QWidget's own handling. Set it only on cells
    // that should react to a click.
    std::function<void()> onTap;
    // A small widget kept at the top right corner.
    void setCornerWidget(QWidget *widget)
    {
        // Only the pointer is kept: the widget must already be a child of the cell and have its
        // final size, because its position is worked out from its width at once.
        corner_ = widget;
        placeCorner();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), background_);
        p.setPen(kBorder);
        // Only the right and bottom edges are drawn. The grid has no spacing, so the neighbouring
        // cell supplies the other two edges and no border comes out doubled.
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only if the pointer is still inside the cell, so dragging off
        // before letting go cancels the click.
        if (onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            onTap();
        else
            QWidget::mouseReleaseEvent(event);
    }
    void resizeEvent(QResizeEvent *) override { placeCorner(); }

private:
    void placeCorner()
    {
        // Sits 2 pixels in from the top and right edges: in a cell 150 wide, a 22-pixel button
        // goes to x = 150 - 22 - 2 = 126. Runs again on each resize because stretching cells
        // change width with the window.
        if (corner_)
            corner_->move(width() - corner_->width() - 2, 2);
    }
    QColor background_;
    QWidget *corner_ = nullptr;
};

// The status bar: filled / total on a light grey track.
class FillBar : public QWidget {
public:
    // The fraction is filled slots over usable slots, normally 0 to 1. The bar is not updated in
    // place; a new one is made with each rebuild.
    FillBar(double fraction, const QColor &color) : fraction_(fraction), color_(color) { setFixedHeight(8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(toolkit::colors::grey300);
        p.drawRoundedRect(rect(), 4, 4);
        // At zero or below only the track is painted. Above 1 the width is capped, so 0.5 on a bar
        // 300 wide fills 150 pixels and 1.2 fills 300.
        if (fraction_ > 0) {
            p.setBrush(color_);
            p.drawRoundedRect(QRectF(0, 0, width() * std::min(1.0, fraction_), height()), 4, 4);
        }
    }

private:
    double fraction_;
    QColor color_;
};

// Colours the text through the palette, as cutLabel() does, so no style sheet has to be processed
// for each of the many labels.
QLabel *label(const QString &text, const QFont &font, const QColor &color = kTextStrong)
{
    auto *l = toolkit::plainLabel(text);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// One line cut with an ellipsis at the cell's width (coloured by the palette:
// the grid holds many).
QLabel *cutLabel(const QString &text, const QFont &font, const QColor &color)
{
    auto *l = new toolkit::ElidedLabel(text);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

// Alpha runs from 0 to 255, so the 40 used for time cells is about 16 percent opacity. The colour
// passed in is left unchanged.
QColor tint(const QColor &c, int alpha)
{
    QColor t = c;
    t.setAlpha(alpha);
    return t;
}

}  // namespace

// Builds the bar actions, the drop-down and the empty stack once; later updates go through
// refreshActions() and rebuild(). The loading step stays last because both of those use widgets
// created here. The user id is read once and kept in uid_.
FullTimetableViewPage::FullTimetableViewPage(std::optional<Timetable> timetable, QList<Timetable> timetables,
                                             QWidget *parent)
    : Screen(parent),
      shown_(std::move(timetable)),
      timetables_(std::move(timetables)),
      uid_(signedInUid())
{
    setTitle(QStringLiteral("පෞද්ගලික කාලසටහන"));
    addAction(toolkit::icon(toolkit::Icon::Add, toolkit::colors::onAppBar), QStringLiteral("නව කාලසටහනක් සාදන්න"),
              [this] {
                  // The task waits until the settings page closes, then reloads the grid if a
                  // timetable is shown. The guard comes first because this page can be destroyed
                  // while the other one is open.
                  toolkit::launch(this, [this]() -> QCoro::Task<> {
                      toolkit::Guard guard(this);
                      if (auto *nav = navigator())
                          co_await nav->push(new TimetableSettingsPage());
                      KORVANE_RETURN_IF_GONE(guard);
                      if (shown_)
                          co_await fetchTimetableData();
                  });
              });
    editAction_ = addAction(toolkit::icon(toolkit::Icon::Edit, toolkit::colors::onAppBar),
                            QStringLiteral("තෝරාගත් කාලසටහන සංස්කරණය කරන්න"), [this] {
                                if (!shown_)
                                    return;
                                // Unlike the add action, this reloads the timetable document
                                // itself as well as its cells: the edit may have changed the days,
                                // the period count or the special slots that the grid's shape
                                // depends on.
                                toolkit::launch(this, [this]() -> QCoro::Task<> {
                                    toolkit::Guard guard(this);
                                    if (auto *nav = navigator())
                                        co_await nav->push(new TimetableSettingsPage(shown_));
                                    KORVANE_RETURN_IF_GONE(guard);
                                    co_await reloadCurrentTimetable();
                                });
                            });
    printAction_ = addAction(toolkit::icon(toolkit::Icon::Print, toolkit::colors::onAppBar),
                             QStringLiteral("කාලසටහන මුද්රණය කරන්න"), [this] { printFullTimetable(); });
    printAction_->setObjectName(QStringLiteral("printTimetable"));
    auto *spinner = new toolkit::Spinner(20);
    spinner->setObjectName(QStringLiteral("printSpinner"));
    spinner->setColor(Qt::white);
    spinner->setStrokeWidth(2);
    spinner->setFixedSize(20, 20);
    printSpinner_ = spinner;
    // Takes the print action's place in the bar while a print runs; refreshActions() shows one or
    // the other, never both.
    addActionWidget(printSpinner_);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(8);
    dropDown_ = new toolkit::DropDown;
    dropDown_->setObjectName(QStringLiteral("timetableDropDown"));
    dropDown_->setHint(QStringLiteral("කාලසටහන තෝරන්න"));
    QList<MenuItem<QString>> menu;
    for (const Timetable &t : timetables_)
        menu.append({t.id, t.name});
    QList<toolkit::DropDownItem> items;
    // Timetables are offered by id and labelled by name, with duplicates dropped. refreshActions()
    // builds the same deduplicated list to find the selection, so the two must stay alike.
    for (const auto &item : dedupeMenuItems(menu))
        items.append({*item.value, item.label, true});
    dropDown_->setItems(items);
    connect(dropDown_, &toolkit::DropDown::chosen, this,
            [this](const veyra::Value &v) { chooseTimetable(v.toString()); });
    column->addWidget(dropDown_);
    content_ = new QStackedWidget;
    column->addWidget(content_, 1);
    setBody(body);

    if (shown_)
        toolkit::launch(this, [this] { return fetchTimetableData(); });
    else
        QMetaObject::invokeMethod(
            this,
            [this] {
                loading_ = false;
                rebuild();
            },
            Qt::QueuedConnection);
    rebuild();
}

// The first timetable with this id becomes the shown one and its grid is loaded. An id not in the
// list changes nothing.
void FullTimetableViewPage::chooseTimetable(const QString &id)
{
    for (const Timetable &t : timetables_) {
        if (t.id == id) {
            shown_ = t;
            toolkit::launch(this, [this] { return fetchTimetableData(); });
            return;
        }
    }
}

// Needs no fetch: the rows are worked out again from the data already held.
void FullTimetableViewPage::setDetailsShown(bool shown)
{
    details_ = shown;
    rebuild();
}

// Brings the grid up to date with shown_. The spinner is put up before the wait, and each path
// that reaches it clears loading_ and rebuilds before ending, unless the page has gone.
QCoro::Task<> FullTimetableViewPage::fetchTimetableData()
{
    if (!shown_)
        co_return;
    toolkit::Guard guard(this);
    loading_ = true;
    rebuild();
    // Without a signed-in user there is nothing to query, so the grid is drawn from whatever is
    // already in memory.
    if (!uid_) {
        loading_ = false;
        rebuild();
        co_return;
    }
    const GridData data = co_await loadGrid(*uid_, *shown_);
    KORVANE_RETURN_IF_GONE(guard);
    slotTimes_ = data.slotTimes;
    // Entries are optional in the result: when absent, the ones already held stay, whereas the
    // slot times are replaced on each load.
    if (data.entries)
        entries_ = *data.entries;
    loading_ = false;
    rebuild();
}

// Reads the timetable document again, then its cells. The current sign-in is preferred for the
// path, with the id from construction as the fallback.
QCoro::Task<> FullTimetableViewPage::reloadCurrentTimetable()
{
    std::optional<QString> uid = signedInUid();
    if (!uid)
        uid = uid_;
    if (!uid || !shown_)
        co_return;
    toolkit::Guard guard(this);
    try {
        const auto doc =
            co_await cloud::Firestore::instance().collection(paths::timetables(*uid)).doc(shown_->id).get();
        KORVANE_RETURN_IF_GONE(guard);
        // If the document no longer exists the copy in memory stays on show. A failed read is only
        // logged and has the same effect, and the cells are still fetched afterwards.
        if (doc.exists)
            shown_ = Timetable::fromFirestore(doc);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error reloading timetable structure: " + QString::fromUtf8(e.what());
    }
    // Checked a second time because a failed read jumps past the check inside the try block.
    KORVANE_RETURN_IF_GONE(guard);
    if (shown_)
        co_await fetchTimetableData();
}

// Asks first, deletes the stored entry, then drops it from entries_ without a new fetch. The id is
// taken by value so that it lives in the coroutine across the waits, whatever happens to the
// button that supplied it.
QCoro::Task<> FullTimetableViewPage::deleteTimetableEntry(QString entryId)
{
    if (!uid_ || entryId.isEmpty())
        co_return;
    toolkit::Guard guard(this);
    const bool yes = co_await toolkit::confirm(
        this, QStringLiteral("කාලච්ඡේදය මකන්න?"), QStringLiteral("ඔබට මෙම කාලච්ඡේදය ඉවත් කිරීමට අවශ්යද?"),
        QStringLiteral("අවලංගු කරන්න"), QStringLiteral("මකන්න"), {.yesColor = toolkit::colors::red});
    KORVANE_RETURN_IF_GONE(guard);
    if (!yes)
        co_return;
    qDebug().noquote() << "Deleting timetable entry: " + entryId;
    // The exception is kept rather than handled in the catch block, so the failure is logged even
    // when the page has gone but shown only after the guard has passed.
    std::exception_ptr failure;
    try {
        co_await cloud::Firestore::instance().collection(paths::timetableEntries(*uid_)).doc(entryId).remove();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qDebug().noquote() << "Error deleting timetable entry: " + toolkit::errorText(failure);
    KORVANE_RETURN_IF_GONE(guard);
    if (failure) {
        toolkit::showFailure(this, QStringLiteral("කාලච්ඡේදය මකන ලද්දී දෝෂයක් ඇතිවිය: "), failure);
        co_return;
    }
    toolkit::showMessage(this, QStringLiteral("කාලච්ඡේදය මකන ලදි."), {.durationMs = 2000});
    // The map is keyed by day and slot, not by id, so it is searched in full. erase() returns the
    // next iterator; advancing past an erased one would be invalid.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->id == entryId)
            it = entries_.erase(it);
        else
            ++it;
    }
    // Turns the cell into an empty one and refreshes the counts on the status card.
    rebuild();
}

// Opens the period editor for one cell and reloads when it closes, whether or not something was
// saved.
QCoro::Task<> FullTimetableViewPage::openCell(QString day, QString slot)
{
    if (!shown_)
        co_return;
    toolkit::Guard guard(this);
    // Stays empty for a free slot, which is how the editor is told that no entry exists there. It
    // is a copy, so changes to entries_ while the editor is open don't affect it.
    std::optional<TimetableEntry> entry;
    if (const auto it = entries_.constFind(day + QLatin1Char('-') + slot); it != entries_.constEnd())
        entry = *it;
    if (auto *nav = navigator())
        co_await nav->push(new AddEditPeriodPage(timetables_, shown_, day, slot, entry));
    KORVANE_RETURN_IF_GONE(guard);
    co_await fetchTimetableData();
}

void FullTimetableViewPage::printFullTimetable()
{
    // Refuses while loading, when the cells may not yet belong to the shown timetable, and while
    // an earlier print is still running.
    if (!shown_ || loading_ || printing_)
        return;
    toolkit::launch(this, [this] { return printTimetable(); });
}

// Generates the PDF and hands it to the printing plugin, with the spinner in place of the print
// action throughout. Call it through printFullTimetable(), which makes sure that shown_ holds a
// value.
QCoro::Task<> FullTimetableViewPage::printTimetable()
{
    toolkit::Guard guard(this);
    printing_ = true;
    refreshActions();
    // Copied because the drop-down stays usable during the waits and may replace shown_; the file
    // name must still match the timetable that was printed.
    const Timetable timetable = *shown_;
    QMap<QString, QString> times;
    for (const auto &[slot, text] : slotTimes_.entries())
        times.insert(slot, text);
    std::exception_ptr failure;
    try {
        auto generate = PdfGenerator::generateFullTimetablePdf(timetable, entries_, times);
        QByteArray bytes = co_await std::move(generate);
        // Tested here instead of returning: if the page closed during generation, no print is
        // started.
        if (guard) {
            auto print = plugins::printPdfBytes(timetable.name + QStringLiteral(".pdf"), bytes);
            co_await std::move(print);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure)
        toolkit::showFailure(this, QStringLiteral("Error generating PDF: "), failure);
    // Reached after success and failure alike; otherwise the print action would stay hidden and
    // further prints would be refused.
    printing_ = false;
    refreshActions();
}

// Derives the bar's state and the drop-down's selection from shown_, loading_ and printing_. Call
// it after changing any of these; rebuild() does so itself.
void FullTimetableViewPage::refreshActions()
{
    editAction_->setEnabled(shown_.has_value());
    printAction_->setEnabled(shown_.has_value() && !loading_);
    printAction_->setVisible(!printing_);
    printSpinner_->setVisible(printing_);
    QList<MenuItem<QString>> menu;
    for (const Timetable &t : timetables_)
        menu.append({t.id, t.name});
    // With no timetable shown, or no valid match among the items, the drop-down is given a null
    // value.
    const auto selected = validateSelected<QString>(shown_ ? std::optional<QString>(shown_->id) : std::nullopt,
                                                    dedupeMenuItems(menu), std::nullopt);
    dropDown_->setValue(selected ? veyra::Value(*selected) : veyra::Value());
}

// Returns null when no such cell is on show, as during loading. The pointer is good only until the
// next rebuild.
QWidget *FullTimetableViewPage::cell(const QString &day, int slot) const
{
    return cells_.value(day + QLatin1Char('-') + QString::number(slot));
}

void FullTimetableViewPage::rebuild()
{
    refreshActions();
    // Cleared before the old view goes, so that cell() can't return a widget that is about to be
    // deleted.
    cells_.clear();
    while (content_->count() > 0) {
        QWidget *old = content_->widget(0);
        content_->removeWidget(old);
        // Deletion is deferred because the call may come from a click on a widget inside this
        // view, such as the details toggle, whose signal is still being delivered.
        old->deleteLater();
    }
    QWidget *view;
    // Loading is tested first, so the notice that nothing is chosen can't appear during a load.
    // The last branch is the only one that may dereference shown_, as the card and grid builders
    // do.
    if (loading_) {
        view = toolkit::centredSpinner();
    } else if (!shown_) {
        auto *text = toolkit::plainLabel(QStringLiteral("කාලසටහන තෝරාගෙන නැත."));
        text->setObjectName(QStringLiteral("noTimetable"));
        text->setAlignment(Qt::AlignCenter);
        view = text;
    } else {
        view = new QWidget;
        auto *l = new QVBoxLayout(view);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(8);
        l->addWidget(buildStatusCard());
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("gridScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);  // the day columns share the width; narrower, it scrolls
        scroll->setWidget(buildGrid());
        l->addWidget(scroll, 1);
    }
    // The stack is empty at this point, so the added view becomes the current one without a
    // further call.
    content_->addWidget(view);
}

// One line of the details: the caption takes the spare width, which keeps the values aligned at
// the right. An invalid colour means the normal text colour.
QWidget *FullTimetableViewPage::buildStatRow(const QString &labelText, const QString &value, const QColor &color)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("statRow"));
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 1, 0, 1);
    l->addWidget(label(labelText, toolkit::font(TextRole::BodyMedium), toolkit::colors::text), 1);
    auto *v = label(value, toolkit::font(TextRole::BodyMedium, true), color.isValid() ? color : toolkit::colors::text);
    v->setObjectName(QStringLiteral("statValue"));
    l->addWidget(v);
    return row;
}

// The bar and completion line are always present; the rows below them are added only when details_
// is set. Needs a value in shown_.
QWidget *FullTimetableViewPage::buildStatusCard()
{
    const TimetableStats s = stats();
    const Timetable &t = *shown_;
    auto *card = new toolkit::Card;
    card->setObjectName(QStringLiteral("statusCard"));
    card->content()->setContentsMargins(16, 12, 16, 12);
    auto *head = new QHBoxLayout;
    head->addWidget(label(QStringLiteral("කාලසටහනේ තත්ත්වය"), toolkit::font(TextRole::TitleMedium, true)), 1);
    auto *toggle = toolkit::makeButton(details_ ? QStringLiteral("විස්තර සැඟවීම ▲") : QStringLiteral("විස්තර පෙන්වීම ▼"),
                                       toolkit::ButtonVariant::Text);
    toggle->setObjectName(QStringLiteral("detailsToggle"));
    connect(toggle, &QPushButton::clicked, this, [this] { setDetailsShown(!details_); });
    head->addWidget(toggle);
    card->content()->addLayout(head);
    card->content()->addWidget(
        new FillBar(fillFraction(s), barComplete(s) ? toolkit::colors::green : toolkit::colors::blue));
    auto *line = label(completionLine(s), toolkit::font(TextRole::BodyMedium), toolkit::colors::label);
    line->setObjectName(QStringLiteral("completionLine"));
    card->content()->addWidget(line);
    if (details_) {
        const qint64 days = t.schoolDays.size();
        const QString n = QString::number(days);
        // Spells out the sum for slots that recur on each school day: 2 breaks over 5 days read as
        // 2 × 5 = 10.
        auto times = [&](qint64 count) {
            return QString::number(count) + QStringLiteral(" × ") + n + QStringLiteral(" දින = ") +
                   QString::number(count * days);
        };
        auto *rows = card->content();
        rows->addWidget(buildStatRow(QStringLiteral("සතියට ඇති දින ගණන:"), n));
        rows->addWidget(buildStatRow(QStringLiteral("දිනකට ඇති පරිච්ඡේද ගණන:"), QString::number(t.periodsPerDay)));
        // Counts each slot of the week, special ones included: 5 days of 8 periods give 40. The
        // available, filled and remaining figures further down come from stats() instead.
        rows->addWidget(buildStatRow(QStringLiteral("මුළු ස්ලොට් ගණන:"),
                                     n + QStringLiteral(" × ") + QString::number(t.periodsPerDay) +
                                         QStringLiteral(" = ") + QString::number(days * t.periodsPerDay)));
        if (!t.breakPeriods.isEmpty())
            rows->addWidget(
                buildStatRow(QStringLiteral("  ☕ විවේක ස්ලොට්:"), times(t.breakPeriods.size()), toolkit::colors::orange));
        if (!t.attendancePeriods.isEmpty())
            rows->addWidget(buildStatRow(QStringLiteral("  ✅ පැමිණීම් ස්ලොට්:"), times(t.attendancePeriods.size()),
                                         toolkit::colors::teal));
        if (!t.assemblyPeriods.isEmpty())
            rows->addWidget(buildStatRow(QStringLiteral("  📢 ආරම්භක රැස්වීම්:"), times(t.assemblyPeriods.size()),
                                         toolkit::colors::purple));
        rows->addWidget(
            buildStatRow(QStringLiteral("ලබා ගත හැකි පරිච්ඡේද:"), QString::number(s.total), toolkit::colors::blue));
        rows->addWidget(
            buildStatRow(QStringLiteral("පිරී ඇති පරිච්ඡේද:"), QString::number(s.filled), toolkit::colors::green));
        // Green once nothing is left to fill, orange while at least one slot remains.
        rows->addWidget(buildStatRow(QStringLiteral("ඉතිරි පරිච්ඡේද:"), QString::number(s.remaining),
                                     s.remaining < 1 ? toolkit::colors::green : toolkit::colors::orange));
    }
    return card;
}

// Slots count from 1, and slotTimes_ is keyed by the number as text. An ordinary period has a
// clear background and no icon; the other kinds get both in their own colour.
QWidget *FullTimetableViewPage::buildTimeCell(int slot)
{
    const Timetable &t = *shown_;
    const SlotKind kind = slotKindOf(t, slot);
    const QColor background = kind == SlotKind::Period ? QColor(Qt::transparent) : tint(slotKindColor(kind), 40);
    auto *cell = new GridCell(kTimeColumnWidth, kRowHeight, background);
    auto *l = new QVBoxLayout(cell);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(2);
    l->addStretch(1);
    if (kind != SlotKind::Period) {
        auto *icon = new QLabel;
        icon->setPixmap(toolkit::iconPixmap(slotKindGlyph(kind), slotKindColor(kind), 16));
        l->addWidget(icon, 0, Qt::AlignCenter);
    }
    const QString text = slotTimes_.value(QString::number(slot));
    // A slot without a stored time still gets a visible mark, so the row doesn't look broken or
    // blank.
    auto *time = label(text.isEmpty() ? QStringLiteral("N/A") : text, toolkit::font(TextRole::BodySmall),
                       toolkit::colors::label);
    time->setObjectName(QStringLiteral("slotTime"));
    time->setWordWrap(true);
    time->setAlignment(Qt::AlignCenter);
    l->addWidget(time);
    l->addStretch(1);
    return cell;
}

// cellKind() settles what the slot is, and the background, contents and click behaviour all follow
// from that. The finished cell is registered in cells_ for cell().
QWidget *FullTimetableViewPage::buildTimetableCell(const QString &day, int slot)
{
    const Timetable &t = *shown_;
    const CellKind kind = cellKind(t, entries_, day, slot);
    static const QHash<int, QColor> backgrounds = {{int(CellKind::Break), toolkit::colors::surfaceHighest},
                                                   {int(CellKind::Attendance), QColor(0x0D, 0x3D, 0x3A)},
                                                   {int(CellKind::Assembly), QColor(0x2D, 0x1B, 0x4E)},
                                                   {int(CellKind::Filled), toolkit::colors::lessonCard},
                                                   {int(CellKind::Empty), toolkit::colors::surface}};
    auto *cell = new GridCell(kDayColumnWidth, kRowHeight, backgrounds.value(int(kind)), true);
    cell->setProperty("cellKind", int(kind));
    auto *l = new QVBoxLayout(cell);
    l->setContentsMargins(6, 4, 6, 4);
    l->setSpacing(2);
    const QString slotText = QString::number(slot);
    // Shared by the three special kinds: an icon above a caption in the same colour, centred
    // between two stretches.
    auto kindCell = [&](toolkit::Icon glyph, const QColor &color, const QString &text) {
        l->addStretch(1);
        auto *icon = new QLabel;
        icon->setPixmap(toolkit::iconPixmap(glyph, color, 20));
        l->addWidget(icon, 0, Qt::AlignCenter);
        auto *caption = label(text, toolkit::font(TextRole::BodySmall), color);
        caption->setAlignment(Qt::AlignCenter);
        l->addWidget(caption);
        l->addStretch(1);
    };
    switch (kind) {
    case CellKind::Break: kindCell(toolkit::Icon::Cup, toolkit::colors::grey, QStringLiteral("විවේකය")); break;
    case CellKind::Attendance:
        kindCell(toolkit::Icon::Checklist, toolkit::colors::teal, QStringLiteral("පැමිණීම"));
        break;
    case CellKind::Assembly:
        kindCell(toolkit::Icon::Megaphone, toolkit::colors::purple, QStringLiteral("ආරම්භක\nරැස්වීම"));
        break;
    case CellKind::Filled: {
        const TimetableEntry entry = entries_.value(day + QLatin1Char('-') + slotText);
        // A child of the cell but not part of its layout, so it floats over the corner without
        // taking room from the texts.
        auto *bin = new QToolButton(cell);
        bin->setObjectName(QStringLiteral("deleteCell"));
        bin->setToolTip(QStringLiteral("කාලච්ඡේදය මකන්න"));
        bin->setIcon(toolkit::icon(toolkit::Icon::Delete, toolkit::colors::red, 16));
        bin->setIconSize(QSize(16, 16));
        bin->setFixedSize(22, 22);
        bin->setStyleSheet(QStringLiteral("QToolButton { padding: 0; border-radius: 11px; }"));
        cell->setCornerWidget(bin);
        // The handler keeps just the id, so it doesn't depend on the entry still being in entries_
        // when clicked.
        const QString id = entry.id;
        connect(bin, &QToolButton::clicked, this,
                [this, id] { toolkit::launch(this, [this, id] { return deleteTimetableEntry(id); }); });
        l->addStretch(1);
        // Cut to the column's width, which follows the window's.
        auto *subject = cutLabel(entry.subject, toolkit::font(TextRole::BodyMedium, true), kTextStrong);
        subject->setObjectName(QStringLiteral("cellSubject"));
        l->addWidget(subject);
        auto *grade = cutLabel(entry.grade, toolkit::font(TextRole::BodySmall), kGradeColor);
        grade->setObjectName(QStringLiteral("cellGrade"));
        l->addWidget(grade);
        l->addStretch(1);
        // The labels join the cell after the button and would stack above it. Raised, the button
        // receives its own clicks, which then don't open the editor as well.
        bin->raise();
        break;
    }
    case CellKind::Empty: {
        auto *plus = new QLabel;
        plus->setPixmap(toolkit::iconPixmap(toolkit::Icon::Add, toolkit::colors::grey, 20));
        l->addWidget(plus, 0, Qt::AlignCenter);
        break;
    }
    }
    // Break, attendance and assembly slots get no handler because they are set by the timetable's
    // settings, not filled cell by cell.
    if (kind == CellKind::Filled || kind == CellKind::Empty) {
        cell->setCursor(Qt::PointingHandCursor);
        cell->onTap = [this, day, slotText] {
            toolkit::launch(this, [this, day, slotText] { return openCell(day, slotText); });
        };
    }
    cells_.insert(day + QLatin1Char('-') + slotText, cell);
    return cell;
}

// Row 0 holds the headers and column 0 the times, so slot n lies in row n and day index d in
// column d + 1. Five days of 8 periods make 6 columns and 9 rows.
QWidget *FullTimetableViewPage::buildGrid()
{
    const Timetable &t = *shown_;
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("grid"));
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto header = [](const QString &text, int width, bool stretches) {
        auto *cell = new GridCell(width, kHeaderHeight, toolkit::colors::surface, stretches);
        auto *l = new QVBoxLayout(cell);
        l->setContentsMargins(4, 0, 4, 0);
        auto *caption = cutLabel(text, toolkit::font(TextRole::BodyMedium, true), kTextStrong);
        caption->setAlignment(Qt::AlignCenter);
        l->addWidget(caption);
        return cell;
    };
    layout->addWidget(header(QStringLiteral("කාලය"), kTimeColumnWidth, false), 0, 0);
    for (int n = 1; n <= t.periodsPerDay; ++n)
        layout->addWidget(buildTimeCell(n), n, 0);
    for (int d = 0; d < t.schoolDays.size(); ++d) {
        layout->addWidget(header(t.schoolDays[d], kDayColumnWidth, true), 0, d + 1);
        // Equal stretch gives all days the same share of the spare width. Column 0 has none and
        // keeps its fixed size.
        layout->setColumnStretch(d + 1, 1);
        for (int n = 1; n <= t.periodsPerDay; ++n)
            layout->addWidget(buildTimetableCell(t.schoolDays[d], n), n, d + 1);
    }
    // Rows keep their height when the page is taller than the grid.
    layout->setRowStretch(t.periodsPerDay + 1, 1);
    return grid;
}

}  // namespace korvane
