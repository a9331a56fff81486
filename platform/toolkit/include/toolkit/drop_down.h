#pragma once
// A drop-down of (value, label) entries that never fails on a value that is
// not among its entries: it then shows no selection (with its hint) or the
// value as an extra entry, as the caller chooses.

#include "veyra/value.h"

#include <QComboBox>
#include <QList>

#include <functional>

namespace korvane::toolkit {

struct DropDownItem {
    veyra::Value value;
    QString label;
    bool bold = false;
};

class DropDown : public QComboBox {
    Q_OBJECT
public:
    enum class UnknownValue { ShowNone, ShowAsEntry };

    explicit DropDown(QWidget *parent = nullptr);

    void setItems(const QList<DropDownItem> &items);
    const QList<DropDownItem> &items() const { return items_; }
    void setUnknownValuePolicy(UnknownValue policy);
    // Label of the extra entry for an unknown value (default: the value's text).
    void setUnknownLabel(std::function<QString(const veyra::Value &)> label);
    void setHint(const QString &hint);

    // Null selects nothing. The first entry carrying the value is shown.
    void setValue(const veyra::Value &value);
    // The shown entry's value; null when nothing is shown.
    veyra::Value value() const;
    bool showsExtraEntry() const { return extra_; }

signals:
    // The user chose an entry (not emitted for setValue).
    void chosen(const veyra::Value &value);

protected:
    // A closed drop-down leaves the wheel to the page: values change only by a choice.
    void wheelEvent(QWheelEvent *event) override;

private:
    void fill();
    QList<DropDownItem> items_;
    veyra::Value wanted_;
    UnknownValue policy_ = UnknownValue::ShowNone;
    std::function<QString(const veyra::Value &)> unknownLabel_;
    bool extra_ = false;
    bool filling_ = false;
};

}  // namespace korvane::toolkit
