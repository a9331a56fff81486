/*
 * Connects two channels to the active backend's authentication service: method calls for actions
 * and an event stream for user changes. handle checks the arguments, starts the matching operation
 * and gives it a callback that converts the outcome for the reply. StateStream turns service
 * notifications into events on the UI thread. Both build users with userValue, so replies and
 * events have the same shape, and both look the service up when called, reporting unavailable when
 * there is none.
 */
#include "cloud_bridge/auth/auth_plugin.h"

#include "cloud_bridge/backend/auth_service.h"
#include "cloud_bridge/backend/bridge_reply.h"
#include "cloud_bridge/lazy/bridge_handlers.h"
#include "veyra/plugin.h"

namespace {

using namespace cloud::backend;
using veyra::MethodCall;
using veyra::MethodResult;
using veyra::Value;
using veyra::ValueMap;

// Marks the errors of the service itself, as opposed to those of the channel.
const Value kAuthErrorKind = Value("auth");

// A null string becomes a default Value, while an empty but non-null one stays a text, so an
// absent field and a blank one remain distinct.
Value text(const QString &s) { return s.isNull() ? Value() : Value(s); }

Value userValue(const std::optional<AuthUser> &u)
{
    if (!u)
        return {};
    return ValueMap{{QStringLiteral("uid"), u->uid},
                    {QStringLiteral("email"), text(u->email)},
                    {QStringLiteral("displayName"), text(u->displayName)},
                    {QStringLiteral("photoURL"), text(u->photoUrl)},
                    {QStringLiteral("phoneNumber"), text(u->phoneNumber)},
                    {QStringLiteral("emailVerified"), u->emailVerified}};
}

Value sessionValue(const AuthSession &s)
{
    return ValueMap{{QStringLiteral("user"), userValue(s.user)}, {QStringLiteral("isNewUser"), s.isNewUser}};
}

// Builds the callback for a service operation: convert maps its outcome to the channel value, and
// the auth error kind is attached here for all operations alike.
template <typename T, typename Convert>
Callback<T> answer(std::shared_ptr<MethodResult> result, Convert convert)
{
    return replyTo<T>(std::move(result), convert, kAuthErrorKind);
}

Callback<Done> answerDone(std::shared_ptr<MethodResult> result)
{
    return answer<Done>(std::move(result), [](const Done &) { return Value(); });
}

void handle(const MethodCall &call, std::shared_ptr<MethodResult> result)
{
    const auto auth = activeBackend().auth;
    if (!auth) {
        result->error(QStringLiteral("unavailable"), QStringLiteral("No authentication service is configured."));
        return;
    }
    const QString &m = call.method;
    const Value &a = call.arguments;
    const bool credentials =
        m == QLatin1String("signInWithEmailAndPassword") || m == QLatin1String("createUserWithEmailAndPassword");
    // Tested before the conversions below: a numeric password such as 1234 is refused with
    // invalid-argument and never reaches the service. A password reset needs only the e-mail.
    if ((credentials && (!a[QStringLiteral("email")].isString() || !a[QStringLiteral("password")].isString())) ||
        (m == QLatin1String("sendPasswordResetEmail") && !a[QStringLiteral("email")].isString())) {
        result->error(QStringLiteral("invalid-argument"), QStringLiteral("e-mail and password must be texts"));
        return;
    }
    const QString email = a[QStringLiteral("email")].toString();
    const QString password = a[QStringLiteral("password")].toString();
    // Each callback gets its own copy of the shared result, so the reply object can outlive this
    // function when the service answers later.
    if (m == QLatin1String("signInWithEmailAndPassword"))
        auth->signInWithEmailAndPassword(email, password, answer<AuthSession>(result, sessionValue));
    else if (m == QLatin1String("createUserWithEmailAndPassword"))
        auth->createUserWithEmailAndPassword(email, password, answer<AuthSession>(result, sessionValue));
    else if (m == QLatin1String("signInWithGoogle"))
        auth->signInWithGoogle(answer<AuthSession>(result, sessionValue));
    else if (m == QLatin1String("sendPasswordResetEmail"))
        auth->sendPasswordResetEmail(email, answerDone(result));
    else if (m == QLatin1String("sendEmailVerification"))
        auth->sendEmailVerification(answerDone(result));
    else if (m == QLatin1String("reload"))
        auth->reload(answer<std::optional<AuthUser>>(result, userValue));
    else if (m == QLatin1String("getIdToken"))
        auth->getIdToken(a[QStringLiteral("forceRefresh")].toBool(),
                         answer<QString>(result, [](const QString &t) { return Value(t); }));
    else if (m == QLatin1String("signOut"))
        auth->signOut(answerDone(result));
    else if (m == QLatin1String("currentUser"))
        result->success(userValue(auth->currentUser()));
    else
        result->notImplemented();
}

// The authentication state: the current user at once, then every change.
class StateStream : public veyra::StreamHandler {
public:
    std::optional<veyra::ChannelError> onListen(const Value &, std::shared_ptr<veyra::EventSink> sink) override
    {
        // A repeated listen replaces the earlier listener instead of adding a second one.
        stop();
        auth_ = activeBackend().auth;
        if (!auth_)
            return veyra::ChannelError{
                QStringLiteral("unavailable"), QStringLiteral("No authentication service is configured."), {}};
        // The callback holds the sink but not this object. It converts the user before the hop to
        // the UI thread, because the reference it was given may not last until the queued call
        // runs.
        listener_ = auth_->addStateListener([sink](const std::optional<AuthUser> &user) {
            onUiThread([sink, v = userValue(user)] { sink->success(v); });
        });
        return std::nullopt;
    }
    void onCancel(const Value &) override { stop(); }
    ~StateStream() override { stop(); }

private:
    void stop()
    {
        // The id belongs to the service that issued it, so removal goes to the stored one even if
        // the active backend has changed. Resetting auth_ makes a second stop, such as cancel
        // followed by destruction, do nothing.
        if (auth_)
            auth_->removeStateListener(listener_);
        auth_.reset();
    }
    std::shared_ptr<AuthService> auth_;
    quint64 listener_ = 0;
};

}  // namespace

// handle keeps no state between calls, so the plain function serves as the handler.
veyra::MethodCallHandler cloud::bridge::authCallHandler() { return handle; }

std::shared_ptr<veyra::StreamHandler> cloud::bridge::authStateHandler() { return std::make_shared<StateStream>(); }

extern "C" void CloudAuthPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar)
{
    veyra::BinaryMessenger *messenger = veyra::toRegistrar(registrar)->messenger();
    veyra::MethodChannel(messenger, cloud::bridge::kAuthChannel).setMethodCallHandler(cloud::bridge::authCallHandler());
    veyra::EventChannel(messenger, cloud::bridge::kAuthStateChannel).setStreamHandler(cloud::bridge::authStateHandler());
}
