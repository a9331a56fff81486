#pragma once
// The one-screen application shown when the cloud client cannot be
// initialised: an error icon, the title, the failure's text and a hint. It
// has no control; the program must be restarted.

#include <QWidget>

class QLabel;

namespace korvane {

class ErrorApp : public QWidget {
    Q_OBJECT
public:
    explicit ErrorApp(const QString &errorText, QWidget *parent = nullptr);

    static QString title() { return QStringLiteral("Firebase Initialization Failed"); }
    static QString hint() { return QStringLiteral("Please refresh the page or restart the app"); }
    QString errorText() const;

private:
    QLabel *error_;
};

}  // namespace korvane
