#pragma once
// The teacher's own holidays of one year, live, with the import of the
// country's public holidays of that year.

#include "main/records/calendar_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

namespace korvane {

namespace toolkit {
class LiveList;
}

class ManageHolidaysPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit ManageHolidaysPage(int year, QWidget *parent = nullptr);

    bool importing() const { return importing_; }
    toolkit::LiveList *list() const { return list_; }

private:
    void setupStream();
    QWidget *buildRow(const Holiday &holiday);
    QCoro::Task<> askDelete(Holiday holiday);
    QCoro::Task<> deleteHoliday(QString id);
    QCoro::Task<> importPublicHolidays();
    void openEditor(std::optional<Holiday> holiday);
    void setImporting(bool importing);

    int year_;
    std::optional<QString> uid_;
    bool importing_ = false;
    toolkit::LiveList *list_ = nullptr;
};

}  // namespace korvane
