/*
 * Shows timetable cells as checkboxes under collapsible weekday tiles and returns the ticked ones
 * to an awaiting coroutine. The selection is a set of day-and-slot keys, so cells sharing a day
 * and slot are ticked and cleared together. A click goes through setSelected, which updates the
 * set and then the rows of that key; Confirm filters the entries by the set. Rows are a view of
 * that set: the result is not read back from them.
 */
#include "timetable/select_slots_dialog.h"

#include "timetable/slot_selection.h"
#include "toolkit/theme.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

SelectSlotsDialog::SelectSlotsDialog(QList<TimetableEntry> entries, const QList<TimetableEntry> &selected,
                                     QWidget *parent)
    : Dialog(QStringLiteral("Select Additional Slots"), parent),
      entries_(std::move(entries))
{
    setPanelWidthRange(360, 720);
    // A preselected cell counts by its key alone, so it ticks each row of that day and slot, even
    // one with another subject or grade.
    for (const TimetableEntry &e : selected)
        selectedKeys_.insert(slotSelectionKey(e));

    const QList<DayGroup> days = groupSlotsByDay(entries_);
    if (!days.isEmpty()) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMinimumHeight(std::min<int>(420, 56 * int(days.size())));
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 8, 0);
        for (const DayGroup &day : days) {
            auto *tile = new toolkit::Card;
            auto *header = new QToolButton;
            header->setObjectName(QStringLiteral("dayTile"));
            header->setText(toolkit::buttonText(day.day));
            header->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
            header->setCheckable(true);
            header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            header->setArrowType(Qt::RightArrow);
            header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            header->setStyleSheet(QStringLiteral("text-align: left; border: none; background: transparent;"));
            tile->content()->addWidget(header);
            auto *inside = new QWidget;
            auto *rows = new QVBoxLayout(inside);
            rows->setContentsMargins(8, 0, 0, 0);
            rows->setSpacing(0);
            for (const SlotGroup &slot : day.periods) {
                for (int index : slot.entries) {
                    const TimetableEntry &e = entries_[index];
                    const QString key = slotSelectionKey(e);
                    auto *row = new QCheckBox(toolkit::buttonText(QStringLiteral("Period ") + slot.periodNumber +
                                                                  QStringLiteral(": ") + e.subject +
                                                                  QStringLiteral("\nGrade: ") + e.grade));
                    // Ticked before the signal is connected, so filling the dialog does not call
                    // setSelected.
                    row->setChecked(selectedKeys_.contains(key));
                    connect(row, &QCheckBox::toggled, this, [this, key](bool on) { setSelected(key, on); });
                    // Several rows may share a key; the multi-hash keeps them all so that
                    // setSelected can reach each one.
                    rows_.insert(key, row);
                    rows->addWidget(row);
                }
            }
            inside->setVisible(false);
            tile->content()->addWidget(inside);
            connect(header, &QToolButton::toggled, inside, [header, inside](bool open) {
                inside->setVisible(open);
                header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            });
            column->addWidget(tile);
        }
        column->addStretch(1);
        scroll->setWidget(list);
        setContent(scroll);
    }
    addButton(QStringLiteral("Cancel"), {});
    // result() runs at the click, so it sees the final ticks; confirming with none ticked yields
    // an empty list, not nullopt.
    addActionButton(
        QStringLiteral("Confirm"), [this] { close(result()); }, toolkit::ButtonVariant::Filled);
}

void SelectSlotsDialog::setSelected(const QString &key, bool selected)
{
    if (selected)
        selectedKeys_.insert(key);
    else
        selectedKeys_.remove(key);
    for (QCheckBox *row : rows_.values(key)) {
        // Without the blocker, changing a sibling row would emit toggled and enter setSelected
        // again in the middle of this loop.
        const QSignalBlocker block(row);
        row->setChecked(selected);
    }
}

QList<TimetableEntry> SelectSlotsDialog::result() const { return selectedEntries(entries_, selectedKeys_); }

QCoro::Task<std::optional<QList<TimetableEntry>>> selectSlots(QWidget *context, QList<TimetableEntry> entries,
                                                              QList<TimetableEntry> selected)
{
    const std::any result = co_await toolkit::showDialog(context, new SelectSlotsDialog(std::move(entries), selected));
    // The pointer form of any_cast gives null instead of throwing when the dialog closed without a
    // list; the type has to match the one passed to close exactly.
    if (const auto *list = std::any_cast<QList<TimetableEntry>>(&result))
        co_return *list;
    co_return std::nullopt;
}

}  // namespace korvane
