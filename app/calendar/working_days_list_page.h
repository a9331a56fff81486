#pragma once
// Every working day of the selected academic calendar's year, numbered.

#include "calendar/working_days_screen.h"

namespace korvane {

class WorkingDaysListPage : public WorkingDaysScreen {
    Q_OBJECT
public:
    // For the signed-in user.
    explicit WorkingDaysListPage(QWidget *parent = nullptr);
    // For the given user (none: nobody signed in).
    explicit WorkingDaysListPage(std::optional<QString> uid, QWidget *parent = nullptr);

protected:
    void rebuild() override;
};

}  // namespace korvane
