/*
 * Builds the what() text once, as stored UTF-8 bytes, so what() can return a pointer that lives
 * with the exception.
 */
#include "cloud/cloud_exception.h"

namespace cloud {

CloudException::CloudException(QString service, QString code, QString message)
    : service_(std::move(service)),
      code_(std::move(code)),
      message_(std::move(message))
{
    what_ = (QLatin1Char('[') + service_ + QLatin1Char('/') + code_ + QStringLiteral("] ") + message_).toUtf8();
}

}  // namespace cloud
