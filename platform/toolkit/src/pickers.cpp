/*
 * Builds modal date and time pickers and wraps each in a coroutine that returns the choice or
 * nullopt. pickDate() and pickTime() open the dialog through showDialog() and unpack the std::any
 * it was closed with: a QDate or QTime from OK, an empty one from Cancel. DatePicker keeps its
 * state in selected_ and month_; its handlers change those and call rebuild(), which refills 42
 * reused day buttons. TimePicker stores no time and reads it from its widgets through time().
 */
#include "toolkit/pickers.h"

#include "toolkit/palette.h"

#include "toolkit/icons.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::toolkit {
namespace {

// The selectors match dynamic properties set on the widgets below. The chosen rule follows the
// today rule, so a day that is both gets the chosen colours. withPalette() writes no alpha, so
// translucent colours stand here as literal rgba().
const QString pickerStyle = withPalette(QStringLiteral(R"(
QToolButton[toolkitRole="day"] { min-width: 36px; min-height: 36px; max-width: 36px; max-height: 36px;
    border-radius: 18px; padding: 0; color: @text; font-size: 13px; border: 1px solid transparent; }
QToolButton[toolkitRole="day"][today="true"] { border: 1px solid @primary; color: @primary; }
QToolButton[toolkitRole="day"][chosen="true"] { background: @primary; color: @black; border: 1px solid @primary; }
QToolButton[toolkitRole="day"]:disabled { color: rgba(241, 245, 249, 97); }
QLabel[toolkitRole="weekday"] { color: @label; font-size: 13px; }
QLabel[toolkitRole="pickerHelp"] { color: @label; font-size: 12px; }
QLabel[toolkitRole="pickerHeadline"] { color: @text; font-size: 28px; }
QSpinBox { background: @surfaceHighest; color: @text; border: none; border-radius: 8px; font-size: 40px;
    padding: 4px 8px; min-width: 84px; }
QPushButton[toolkitRole="period"] { background: transparent; color: @label; border: 1px solid @outline;
    border-radius: 8px; padding: 6px 12px; }
QPushButton[toolkitRole="period"]:checked { background: rgba(6, 182, 212, 60); color: @text; }
)"));

// Pads the shown number only: 5 appears as 05 while value() stays 5.
class TwoDigitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
};

// The picker's body below its help text; `column` receives the rest.
QWidget *pickerBody(const QString &help, QVBoxLayout *&column)
{
    auto *body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(help, body);
    label->setProperty("toolkitRole", QStringLiteral("pickerHelp"));
    column->addWidget(label);
    return body;
}

// Style sheet rules that match on dynamic properties are not re-evaluated when a property changes,
// so the widget has to be unpolished and polished again for the new look to show.
void repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

}  // namespace

// Falls back to today when the initial date is invalid, then moves the date into the bounds; an
// invalid bound is ignored. With first after last the upper bound wins, since it is applied
// second.
QDate clampedInitialDate(const QDate &initial, const QDate &first, const QDate &last)
{
    QDate d = initial.isValid() ? initial : QDate::currentDate();
    if (first.isValid() && d < first)
        d = first;
    if (last.isValid() && d > last)
        d = last;
    return d;
}

// ---- DatePicker ----

DatePicker::DatePicker(DatePickerOptions options, QWidget *parent)
    : Dialog(QString(), parent),
      options_(std::move(options))
{
    if (!options_.first.isValid())
        options_.first = QDate(1900, 1, 1);
    if (!options_.last.isValid())
        options_.last = QDate(2100, 12, 31);
    // Keeps first <= last, which std::clamp in showMonth() requires. A first date in 2150 with no
    // last date gives a one-day range, as the default end in 2100 is raised to match.
    if (options_.last < options_.first)
        options_.last = options_.first;
    options_.initial = clampedInitialDate(options_.initial, options_.first, options_.last);

    panel()->setStyleSheet(pickerStyle);
    // One size for every month, so that the month arrows stay where they are.
    setPanelWidthRange(360, 360);
    QVBoxLayout *column = nullptr;
    QWidget *body =
        pickerBody(options_.helpText.isEmpty() ? toolkit::text(Text::SelectDate) : options_.helpText, column);
    headline_ = new QLabel(body);
    headline_->setProperty("toolkitRole", QStringLiteral("pickerHeadline"));
    column->addWidget(headline_);

    auto *monthRow = new QHBoxLayout;
    monthLabel_ = new QLabel(body);
    monthLabel_->setFont(toolkit::font(TextRole::LabelLarge, true));
    monthLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    previous_ = new QToolButton(body);
    previous_->setIcon(icon(Icon::ChevronLeft, colors::text));
    previous_->setToolTip(toolkit::text(Text::PreviousMonth));
    next_ = new QToolButton(body);
    next_->setIcon(icon(Icon::ChevronRight, colors::text));
    next_->setToolTip(toolkit::text(Text::NextMonth));
    connect(previous_, &QToolButton::clicked, this, [this] { showMonth(month_.addMonths(-1)); });
    connect(next_, &QToolButton::clicked, this, [this] { showMonth(month_.addMonths(1)); });
    monthRow->addWidget(monthLabel_, 1);
    monthRow->addWidget(previous_);
    monthRow->addWidget(next_);
    column->addLayout(monthRow);

    grid_ = new QGridLayout;
    grid_->setSpacing(4);
    const QStringList weekdays = narrowWeekdays();
    const int firstDay = firstDayOfWeek();
    for (int c = 0; c < 7; ++c) {
        // Rotates Qt's day numbers, 1 (Monday) to 7 (Sunday), so that the row starts at firstDay.
        // With firstDay 7, column 0 gives 7 and column 1 gives 7 % 7 + 1 = 1.
        const int qtDay = (firstDay - 1 + c) % 7 + 1;
        auto *label = new QLabel(weekdays.value(qtDay - 1), body);
        label->setProperty("toolkitRole", QStringLiteral("weekday"));
        label->setAlignment(Qt::AlignCenter);
        grid_->addWidget(label, 0, c);
    }
    // Six rows suffice for any month: at most 6 leading blanks plus 31 days make 37 cells.
    for (int i = 0; i < 42; ++i) {
        auto *day = new QToolButton(body);
        day->setProperty("toolkitRole", QStringLiteral("day"));
        QSizePolicy keep = day->sizePolicy();
        keep.setRetainSizeWhenHidden(true);  // six rows of weeks in every month
        day->setSizePolicy(keep);
        // The button is bound to no fixed day; the date is read at click time from the property
        // rebuild() last stored.
        connect(day, &QToolButton::clicked, this, [this, day] { select(day->property("date").toDate()); });
        grid_->addWidget(day, 1 + i / 7, i % 7, Qt::AlignCenter);
        days_ << day;
    }
    column->addLayout(grid_);
    setContent(body);

    addButton(options_.cancelText.isEmpty() ? toolkit::text(Text::Cancel) : options_.cancelText, std::any{});
    ok_ = addActionButton(options_.confirmText.isEmpty() ? toolkit::text(Text::Ok) : options_.confirmText,
                          [this] { confirm(); });

    // Clamping covers only the range, so options_.selectable may still reject the initial date.
    // Then nothing is selected and OK stays disabled, but the month of that date is shown.
    if (isSelectable(options_.initial))
        selected_ = options_.initial;
    month_ = QDate(options_.initial.year(), options_.initial.month(), 1);
    // Comes last because it uses the labels, day buttons, ok_ and month_ set up above.
    rebuild();
}

bool DatePicker::isSelectable(const QDate &date) const
{
    if (!date.isValid() || date < options_.first || date > options_.last)
        return false;
    return !options_.selectable || options_.selectable(date);
}

void DatePicker::select(const QDate &date)
{
    if (!isSelectable(date))
        return;
    selected_ = date;
    month_ = QDate(date.year(), date.month(), 1);
    rebuild();
}

void DatePicker::showMonth(const QDate &anyDayOfMonth)
{
    QDate m(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    // The bounds are reduced to the first of their month: with options_.first on 15 March, 1 March
    // must still count as reachable.
    const QDate firstMonth(options_.first.year(), options_.first.month(), 1);
    const QDate lastMonth(options_.last.year(), options_.last.month(), 1);
    month_ = std::clamp(m, firstMonth, lastMonth);
    rebuild();
}

void DatePicker::confirm()
{
    if (selected_.isValid())
        close(std::any(selected_));
}

void DatePicker::rebuild()
{
    headline_->setText(selected_.isValid() ? formatDate(selected_, "MMMEd") : QStringLiteral("—"));
    monthLabel_->setText(monthYearText(month_));
    previous_->setEnabled(month_ > QDate(options_.first.year(), options_.first.month(), 1));
    next_->setEnabled(month_ < QDate(options_.last.year(), options_.last.month(), 1));
    // Number of blank cells before day 1. A month starting on Wednesday (3) in a week starting on
    // Sunday (7) gives (3 - 7 + 7) % 7 = 3; adding 7 keeps the left side from going negative.
    const int lead = (month_.dayOfWeek() - firstDayOfWeek() + 7) % 7;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < days_.size(); ++i) {
        QToolButton *button = days_[i];
        const QDate date = month_.addDays(i - lead);
        // Cells before day 1 and after the last day are hidden, not removed; their old text and
        // date remain but cannot be clicked.
        if (date.month() != month_.month()) {
            button->setVisible(false);
            continue;
        }
        button->setVisible(true);
        button->setText(QString::number(date.day()));
        button->setProperty("date", date);
        button->setEnabled(isSelectable(date));
        button->setProperty("today", date == today);
        button->setProperty("chosen", date == selected_);
        repolish(button);
    }
    ok_->setEnabled(selected_.isValid());
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, DatePickerOptions options)
{
    const std::any result = co_await showDialog(context, new DatePicker(std::move(options)));
    // The pointer form of any_cast gives null instead of throwing on an empty or differently typed
    // result, so a cancel becomes nullopt.
    if (const QDate *date = std::any_cast<QDate>(&result); date && date->isValid())
        co_return *date;
    co_return std::nullopt;
}

// ---- TimePicker ----

TimePicker::TimePicker(TimePickerOptions options, QWidget *parent) : Dialog(QString(), parent)
{
    panel()->setStyleSheet(pickerStyle);
    QVBoxLayout *column = nullptr;
    QWidget *body = pickerBody(options.helpText.isEmpty() ? toolkit::text(Text::SelectTime) : options.helpText, column);

    auto *row = new QHBoxLayout;
    hour_ = new QSpinBox(body);
    hour_->setRange(1, 12);
    hour_->setWrapping(true);
    hour_->setAlignment(Qt::AlignCenter);
    hour_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    hour_->setToolTip(toolkit::text(Text::Hour));
    minute_ = new TwoDigitSpinBox(body);
    minute_->setRange(0, 59);
    minute_->setWrapping(true);
    minute_->setAlignment(Qt::AlignCenter);
    minute_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    minute_->setToolTip(toolkit::text(Text::Minute));
    auto *colon = new QLabel(QStringLiteral(":"), body);
    colon->setFont(toolkit::font(TextRole::DisplaySmall));
    row->addWidget(hour_);
    row->addWidget(colon);
    row->addWidget(minute_);

    // AM/PM markers come from the interface locale ("AM" or "පෙ.ව.").
    const QString am = formatTimeOfDay(QTime(1, 0)).section(QLatin1Char(' '), 1);
    // section() keeps all that follows the first space, so "1:00 PM" yields "PM"; the marker has
    // to come after the time.
    const QString pm = formatTimeOfDay(QTime(13, 0)).section(QLatin1Char(' '), 1);
    auto *periods = new QVBoxLayout;
    am_ = new QPushButton(am, body);
    pm_ = new QPushButton(pm, body);
    // The group is exclusive by default, so checking one button unchecks the other and time()
    // needs to look at pm_ alone.
    auto *group = new QButtonGroup(body);
    for (QPushButton *b : {am_, pm_}) {
        b->setProperty("toolkitRole", QStringLiteral("period"));
        b->setCheckable(true);
        group->addButton(b);
        periods->addWidget(b);
    }
    row->addSpacing(12);
    row->addLayout(periods);
    column->addLayout(row);
    setContent(body);

    addButton(options.cancelText.isEmpty() ? toolkit::text(Text::Cancel) : options.cancelText, std::any{});
    addActionButton(options.confirmText.isEmpty() ? toolkit::text(Text::Ok) : options.confirmText,
                    [this] { close(std::any(time())); });
    setTime(options.initial.isValid() ? options.initial : QTime::currentTime());
}

// 12 counts as 0 before the half day is added: 12 AM gives hour 0, 12 PM gives 12 and 1 PM gives
// 13.
QTime TimePicker::time() const
{
    const int h12 = hour_->value() % 12;
    return QTime(h12 + (pm_->isChecked() ? 12 : 0), minute_->value());
}

// Inverse of time(), with seconds dropped: 00:30 shows as 12:30 AM and 13:05 as 1:05 PM.
void TimePicker::setTime(const QTime &time)
{
    const int h12 = time.hour() % 12;
    hour_->setValue(h12 == 0 ? 12 : h12);
    minute_->setValue(time.minute());
    (time.hour() >= 12 ? pm_ : am_)->setChecked(true);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget *context, TimePickerOptions options)
{
    const std::any result = co_await showDialog(context, new TimePicker(std::move(options)));
    if (const QTime *time = std::any_cast<QTime>(&result); time && time->isValid())
        co_return *time;
    co_return std::nullopt;
}

}  // namespace korvane::toolkit
