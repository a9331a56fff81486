#pragma once
// Errors of the cloud services as the app side sees them.

#include <QByteArray>
#include <QString>

#include <exception>

namespace cloud {

// An error of one service ("core", "auth", "storage", "messaging") with the
// service's code; what() reads "[service/code] message".
class CloudException : public std::exception {
public:
    CloudException(QString service, QString code, QString message);
    const QString &service() const { return service_; }
    const QString &code() const { return code_; }
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString service_;
    QString code_;
    QString message_;
    QByteArray what_;
};

}  // namespace cloud
