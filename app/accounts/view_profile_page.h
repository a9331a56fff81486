#pragma once
// The signed-in teacher's own profile, read-only, with a button to edit it.

#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

namespace korvane {

class ViewProfilePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit ViewProfilePage(QWidget *parent = nullptr);

    bool isLoading() const { return loading_; }
    QCoro::Task<> loadData();
    QCoro::Task<> openEditor();

    // The text a row shows for a stored value: "නැත" when absent or null, "N/A" when empty.
    static QString valueText(const veyra::Value &value);
    static QString genderText(const veyra::Value &value);
    static QString dateText(const veyra::Value &value);

private:
    void rebuild();
    QWidget *buildProfileView();

    std::optional<QString> uid_;
    bool loading_ = true;
    std::optional<UserProfile> profile_;
    veyra::ValueMap data_;
};

}  // namespace korvane
