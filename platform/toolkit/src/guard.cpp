/*
 * Tells whether an object remembered earlier can still be used, judged by its own life and that of
 * the screen it sat in, and turns exceptions into text for the log.
 */
#include "toolkit/guard.h"

#include "toolkit/navigator.h"

#include <QDebug>
#include <QWidget>

namespace korvane::toolkit {

Guard::Guard(QObject *object) : object_(object)
{
    if (auto *widget = qobject_cast<QWidget *>(object))
        screen_ = Screen::of(widget);
    // screen_ is null both when there was no screen and when it has since been destroyed; this
    // flag tells the two apart.
    hadScreen_ = !screen_.isNull();
}

bool Guard::alive() const
{
    if (!object_)
        return false;
    // The object may itself be a screen, which can be closed before it is deleted.
    if (auto *screen = qobject_cast<Screen *>(object_.data()); screen && !screen->isOpen())
        return false;
    // A widget that sat in a screen lives only as long as that screen is open.
    return screen_.isNull() ? !hadScreen_ : screen_->isOpen();
}

QString errorText(const std::exception &error) { return QString::fromUtf8(error.what()); }

QString errorText(std::exception_ptr error)
{
    // An exception_ptr can be read only by rethrowing it. Null and types outside std::exception
    // end in the fallback text.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {}
    return QStringLiteral("unknown error");
}

namespace detail {
void logEscaped(const QString &what, std::exception_ptr error)
{
    qWarning().noquote() << "Uncaught error in" << what << ":" << errorText(error);
}
}  // namespace detail

}  // namespace korvane::toolkit
