/*
 * Shows the times worked out for a timetable's slots and stores them when the user agrees. The
 * constructor builds the frame and fills it once through buildPreview; the save button starts
 * calculateAndSaveTimes, which computes the times again from the same timetable_ and writes them
 * first to this computer, then to the signed-in user's document. setBusy locks the button
 * meanwhile. The dialog closes only when no step failed; otherwise it shows the error and can be
 * tried again.
 */
#include "timetable/calculate_times_dialog.h"

#include "timetable/slot_kind_style.h"
#include "timetable/timetable_store.h"
#include "toolkit/labels.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "main/signed_in_user.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using toolkit::TextRole;

QString CalculateTimesDialog::slotLabel(const Timetable &timetable, int slot)
{
    switch (slotKindOf(timetable, slot)) {
    case SlotKind::Break: return QStringLiteral("විවේකය");
    case SlotKind::Attendance: return QStringLiteral("පැමිණීම් ලේඛනය ලකුණු කිරීම");
    case SlotKind::Assembly: return QStringLiteral("ආරම්භක රැස්වීම");
    // An ordinary period leaves the switch for the return below, which also gives the function a
    // result after every path.
    case SlotKind::Period: break;
    }
    return QStringLiteral("කාලච්ඡේදය");
}

// The base class is initialised before timetable_, so the title still reads the name before the
// timetable is moved away.
CalculateTimesDialog::CalculateTimesDialog(Timetable timetable, QWidget *parent)
    : Dialog(QStringLiteral("වේලා ගණනය කරන්න\n\"%1\"").arg(timetable.name), parent),
      timetable_(std::move(timetable))
{
    setPanelWidthRange(360, 560);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *heading = toolkit::plainLabel(QStringLiteral("පෙරදසුන"));
    heading->setFont(toolkit::font(TextRole::TitleMedium, true));
    column->addWidget(heading);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(420);
    auto *list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 8, 0);
    rows_->setSpacing(6);
    scroll->setWidget(list);
    column->addWidget(scroll);
    setContent(content);

    addButton(QStringLiteral("අවලංගු කරන්න"), {});
    saveButton_ = addActionButton(
        QStringLiteral("ගණනය කර සුරකින්න"), [this] { toolkit::launch(this, [this] { return calculateAndSaveTimes(); }); },
        toolkit::ButtonVariant::Filled);
    // Needs rows_, which is set above.
    buildPreview();
}

// Appends to rows_ without clearing it, so it is meant to run once; a second call would add the
// rows again.
void CalculateTimesDialog::buildPreview()
{
    try {
        preview_ = computeSlotTimes(timetable_, parseStartTime(timetable_.startTime));
        previewError_.clear();
    } catch (const std::exception &e) {
        // A start time that cannot be used leaves an empty preview, so the loop below adds no rows
        // and the error text stands alone.
        preview_ = {};
        previewError_ = QStringLiteral("දෝෂයක්: ") + QString::fromUtf8(e.what());
    }
    if (!previewError_.isEmpty()) {
        auto *error = toolkit::plainLabel(previewError_);
        error->setObjectName(QStringLiteral("previewError"));
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::error.name()));
        rows_->addWidget(error);
    }
    for (const auto &[slot, text] : preview_.entries()) {
        // The entries are keyed by the slot number as text, while the kind is looked up by number:
        // "3" becomes 3.
        const int n = slot.toInt();
        const SlotKind kind = slotKindOf(timetable_, n);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("previewRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *icon = new QLabel;
        icon->setPixmap(toolkit::iconPixmap(slotKindGlyph(kind), slotKindColor(kind), 20));
        line->addWidget(icon);
        auto *number = toolkit::plainLabel(slot + QStringLiteral("."));
        number->setFont(toolkit::font(TextRole::BodyLarge, true));
        line->addWidget(number);
        auto *tag = toolkit::plainLabel(slotLabel(timetable_, n));
        tag->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px;")
                               .arg(slotKindColor(kind).darker(250).name(), slotKindColor(kind).lighter(130).name()));
        tag->setFont(toolkit::font(TextRole::BodySmall));
        line->addWidget(tag);
        line->addStretch(1);
        auto *time = toolkit::plainLabel(text);
        time->setObjectName(QStringLiteral("previewTime"));
        line->addWidget(time);
        rows_->addWidget(row);
    }
    // The stretch takes the spare height, so a short list stays at the top.
    rows_->addStretch(1);
}

// Swaps the button's text for a spinner and back. The spinner is created at the first busy call
// and found again as the button's child later, so there is just one.
void CalculateTimesDialog::setBusy(bool busy)
{
    busy_ = busy;
    saveButton_->setEnabled(!busy);
    saveButton_->setText(busy ? QString() : QStringLiteral("ගණනය කර සුරකින්න"));
    auto *spinner = saveButton_->findChild<toolkit::Spinner *>();
    if (busy && !spinner) {
        spinner = new toolkit::Spinner(20, saveButton_);
        // Centres the 20-pixel spinner: on a button of 160 by 40 it sits at 70, 10.
        spinner->move((saveButton_->width() - 20) / 2, (saveButton_->height() - 20) / 2);
    }
    if (spinner)
        spinner->setVisible(busy);
}

QCoro::Task<> CalculateTimesDialog::calculateAndSaveTimes()
{
    if (busy_)
        co_return;
    toolkit::Guard guard(this);
    setBusy(true);
    QString failure;
    bool cloudFailed = false;
    try {
        // Computing again instead of using preview_ means that a bad start time throws here and is
        // reported, rather than an empty set of times being stored.
        const SlotTimes times = computeSlotTimes(timetable_, parseStartTime(timetable_.startTime));
        // A false result is turned into an exception so that it takes the same way out as the
        // other failures.
        if (!co_await saveSlotTimesPreference(timetable_.id, times))
            throw std::runtime_error("the slot times could not be stored on this computer");
        // Without a signed-in user the local copy is all that is stored, and that counts as
        // success.
        if (const auto uid = signedInUid()) {
            try {
                co_await saveSlotTimesDocument(*uid, timetable_.id, times);
            } catch (const std::exception &e) {
                // The grid and the dashboard read the cloud copy first: say so rather than report success.
                qDebug().noquote() << "Error saving times to Firebase: " + QString::fromUtf8(e.what());
                failure = QString::fromUtf8(e.what());
                // The flag marks the failure even if the exception's text is empty. The local copy
                // has been written by then and is kept.
                cloudFailed = true;
            }
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // The dialog may have been closed during the waits, so nothing of it is used before this
    // check.
    KORVANE_RETURN_IF_GONE(guard);
    if (failure.isEmpty() && !cloudFailed) {
        toolkit::showMessage(this, QStringLiteral("කාලසටහනේ වේලා ගණනය කර සුරක්ෂිත කරන ලදි!"));
        close({});
        co_return;
    }
    toolkit::showMessage(this, QStringLiteral("දෝෂයක්: ") + failure);
    // Unlocks the button so the user can try again; the success path closes the dialog while it is
    // still busy.
    setBusy(false);
}

// Ends when the awaited dialog call does and passes no result on, so the caller is not told
// whether times were saved.
QCoro::Task<> showCalculateTimesDialog(QWidget *context, Timetable timetable)
{
    co_await toolkit::showDialog(context, new CalculateTimesDialog(std::move(timetable)));
}

}  // namespace korvane
