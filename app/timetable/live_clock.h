#pragma once
// The header's date and time text, renewed every second.

#include <QDateTime>
#include <QLabel>
#include <QTimer>

namespace korvane {

class LiveClock : public QLabel {
    Q_OBJECT
public:
    explicit LiveClock(QWidget *parent = nullptr);

    // "EEEE, MMMM d, yyyy  |  hh:mm:ss a" in en_US.
    static QString formatDateTime(const QDateTime &dateTime);
    QString formattedDateTime() const { return text(); }

private:
    void updateTime();
    QTimer timer_;
};

}  // namespace korvane
