/*
 * Fills a combo box from items that pair a label with a value, and reports the user's choice as a
 * value. The requested value is kept in wanted_ apart from the list, and each setter that affects
 * the entries rebuilds them through fill(). Items and value can therefore be set in either order.
 */
#include "toolkit/drop_down.h"

#include <QFont>
#include <QWheelEvent>

namespace korvane::toolkit {
namespace {

// Labels an unknown value when setUnknownLabel() gave no function: the integer 7 reads "7", a
// boolean "true" or "false".
QString plainText(const veyra::Value &v)
{
    if (v.isString())
        return v.toString();
    if (v.isInt())
        return QString::number(v.toInt());
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.debugString();
}

}  // namespace

DropDown::DropDown(QWidget *parent) : QComboBox(parent)
{
    // The width hint comes from 8 characters rather than the longest item, so a long label does
    // not widen the form.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (filling_ || index < 0 || index >= count())
            return;
        if (index < items_.size())
            wanted_ = items_[index].value;
        emit chosen(wanted_);
    });
}

void DropDown::setItems(const QList<DropDownItem> &items)
{
    items_ = items;
    fill();
}

void DropDown::setUnknownValuePolicy(UnknownValue policy)
{
    policy_ = policy;
    fill();
}

void DropDown::setUnknownLabel(std::function<QString(const veyra::Value &)> label)
{
    unknownLabel_ = std::move(label);
    fill();
}

// An ignored wheel event goes on to the parent, which can scroll instead of the choice changing.
void DropDown::wheelEvent(QWheelEvent *event) { event->ignore(); }

void DropDown::setHint(const QString &hint) { setPlaceholderText(hint); }

void DropDown::setValue(const veyra::Value &value)
{
    wanted_ = value;
    fill();
}

veyra::Value DropDown::value() const
{
    const int index = currentIndex();
    if (index < 0)
        return {};
    if (index < items_.size())
        return items_[index].value;
    return wanted_;  // the extra entry
}

void DropDown::fill()
{
    filling_ = true;
    clear();
    int selected = -1;
    for (int i = 0; i < items_.size(); ++i) {
        const DropDownItem &item = items_[i];
        addItem(item.label);
        if (item.bold) {
            QFont f = font();
            f.setBold(true);
            setItemData(i, f, Qt::FontRole);
        }
        // The first of several equal values wins, and a null wanted_ selects nothing, even if an
        // item's value is null.
        if (selected < 0 && !wanted_.isNull() && item.value == wanted_)
            selected = i;
    }
    extra_ = false;
    // With items 1 and 2 and wanted_ 7, ShowAsEntry adds index 2 and selects it. Otherwise the
    // index stays -1 and value() is null, but wanted_ remains 7, so a later setItems() that
    // includes 7 selects it.
    if (selected < 0 && !wanted_.isNull() && policy_ == UnknownValue::ShowAsEntry) {
        addItem(unknownLabel_ ? unknownLabel_(wanted_) : plainText(wanted_));
        selected = count() - 1;
        extra_ = true;
    }
    // Set even when it is -1, which leaves no entry current and lets the hint show.
    setCurrentIndex(selected);
    filling_ = false;
}

}  // namespace korvane::toolkit
