#pragma once
// The list of the teacher's timetables (live), with slot times, layout edit,
// cells and delete.

#include "cloud/firestore.h"
#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace korvane {

class ManageTimetablesPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit ManageTimetablesPage(QWidget *parent = nullptr);

    const QList<Timetable> &timetables() const { return timetables_; }
    QCoro::Task<> deleteTimetable(Timetable timetable);

private:
    void showList(const cloud::QuerySnapshot &snapshot);
    void showMessageText(const QString &text);
    QWidget *buildRow(const Timetable &timetable);

    std::optional<QString> uid_;
    cloud::ListenerRegistration listener_;
    QList<Timetable> timetables_;
    QVBoxLayout *column_ = nullptr;
};

}  // namespace korvane
