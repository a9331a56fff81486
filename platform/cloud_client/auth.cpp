/*
 * Keeps the last known user on the client side of the auth channel and tells listeners about
 * changes. Requests go out through callAuth; sign-in, reload and sign-out then update the cached
 * user directly, but do not call the listeners. Those hear of changes from the event stream,
 * through State::report. state() ties the cache and the stream to the current messenger, so
 * methods that write the cache call it first.
 */
#include "cloud/auth.h"

#include "service_call.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QTimer>

namespace cloud {

using namespace Qt::StringLiterals;

namespace {

const QString kChannel = u"korvane.cloud/auth"_s;
const QString kStateChannel = u"korvane.cloud/auth/state"_s;
const veyra::Value kErrorKind = veyra::Value("auth");

std::optional<User> userFromValue(const veyra::Value &v)
{
    // A value without a text uid means nobody is signed in; it is not treated as an error.
    if (!v.isMap() || !v[u"uid"_s].isString())
        return std::nullopt;
    auto text = [&](const char *key) { return v[QString::fromLatin1(key)].toString(); };
    return User{text("uid"),      text("email"),       text("displayName"),
                text("photoURL"), text("phoneNumber"), v[u"emailVerified"_s].toBool()};
}

QCoro::Task<veyra::Value> callAuth(QString method, veyra::Value args = {})
{
    return detail::callService<AuthException>(kChannel, std::move(method), std::move(args), kErrorKind);
}

// Built outside coroutines: g++ 12 cannot keep initializer lists across a suspension.
veyra::Value oneArg(const QString &key, const veyra::Value &value) { return veyra::ValueMap{{key, value}}; }

}  // namespace

// The cached user and the listeners, bound to one messenger: a new messenger
// (another engine) starts afresh.
struct Auth::State {
    QPointer<veyra::BinaryMessenger> boundTo;
    std::unique_ptr<veyra::EventChannel::Subscription> stream;
    // False until the stream has first reported. It tells "not heard yet" from "signed out", since
    // current is empty in both cases.
    bool known = false;
    std::optional<User> current;
    QMap<quint64, std::shared_ptr<AuthStateCallback>> listeners;
    quint64 nextId = 0;

    void report(const std::optional<User> &user)
    {
        known = true;
        current = user;
        // A callback may add or remove listeners, which would disturb a loop over the live map.
        // The copy also keeps each callback alive, so one removed during the round is still called
        // in it.
        const auto copy = listeners;
        for (const auto &cb : copy)
            (*cb)(user);
    }
};

Auth::Auth() : state_(std::make_unique<State>()) {}
Auth::~Auth() = default;

Auth &Auth::instance()
{
    static Auth auth;
    return auth;
}

Auth::State &Auth::state()
{
    State &s = *state_;
    veyra::BinaryMessenger *m = messenger();
    // Nothing to do while the messenger is the same and has a stream, or while there is none at
    // all.
    if (s.boundTo == m && (s.stream || !m))
        return s;
    // The old stream goes first, so that it cannot report into the fresh state. The listeners are
    // kept and will hear from the new stream.
    s.stream.reset();
    s.boundTo = m;
    s.known = false;
    s.current.reset();
    if (m) {
        veyra::EventChannel::Listener listener;
        listener.onEvent = [this](const veyra::Value &v) { state_->report(userFromValue(v)); };
        // A broken stream counts as nobody signed in.
        listener.onError = [this](const veyra::ChannelError &) { state_->report(std::nullopt); };
        s.stream = veyra::EventChannel(m, kStateChannel).listen({}, std::move(listener));
    }
    return s;
}

std::optional<User> Auth::currentUser() const
{
    // Reading may have to bind to a new messenger first, hence the cast. The result is then empty
    // until the stream reports or a call sets the user.
    const_cast<Auth *>(this)->state();
    return state_->current;
}

StreamSubscription Auth::authStateChanges(AuthStateCallback callback)
{
    State &s = state();
    const quint64 id = ++s.nextId;
    auto cb = std::make_shared<AuthStateCallback>(std::move(callback));
    s.listeners.insert(id, cb);
    // A listener that joins after the first report would otherwise wait for the next change. The
    // timer delivers the user after this method has returned, so the caller already holds its
    // subscription. If the listener is removed before that, the weak pointer is dead and nothing
    // is called.
    if (s.known) {
        std::weak_ptr<AuthStateCallback> weak = cb;
        QTimer::singleShot(0, QCoreApplication::instance(), [this, weak] {
            if (auto live = weak.lock())
                (*live)(state_->current);
        });
    }
    return StreamSubscription([this, id] { state_->listeners.remove(id); });
}

QCoro::Task<UserCredential> Auth::credentialCall(QString method, veyra::Value args)
{
    // Binds before the request, so that a later first use of state() does not clear the user
    // stored below.
    state();
    const veyra::Value r = co_await callAuth(std::move(method), std::move(args));
    UserCredential c{userFromValue(r[u"user"_s]), r[u"isNewUser"_s].toBool()};
    // A reply without a user leaves the cached one in place, unlike reload(), which then clears
    // it.
    if (c.user)
        state_->current = c.user;
    co_return c;
}

QCoro::Task<UserCredential> Auth::signInWithEmailAndPassword(QString email, QString password)
{
    return credentialCall(u"signInWithEmailAndPassword"_s,
                          veyra::ValueMap{{u"email"_s, email}, {u"password"_s, password}});
}

QCoro::Task<UserCredential> Auth::createUserWithEmailAndPassword(QString email, QString password)
{
    return credentialCall(u"createUserWithEmailAndPassword"_s,
                          veyra::ValueMap{{u"email"_s, email}, {u"password"_s, password}});
}

QCoro::Task<UserCredential> Auth::signInWithGoogle() { return credentialCall(u"signInWithGoogle"_s, {}); }

QCoro::Task<> Auth::sendPasswordResetEmail(QString email)
{
    co_await callAuth(u"sendPasswordResetEmail"_s, oneArg(u"email"_s, email));
}

QCoro::Task<> Auth::sendEmailVerification() { co_await callAuth(u"sendEmailVerification"_s); }

QCoro::Task<> Auth::reload()
{
    state();
    const veyra::Value r = co_await callAuth(u"reload"_s);
    state_->current = userFromValue(r);
}

QCoro::Task<QString> Auth::getIdToken(bool forceRefresh)
{
    const veyra::Value r = co_await callAuth(u"getIdToken"_s, oneArg(u"forceRefresh"_s, forceRefresh));
    co_return r.toString();
}

QCoro::Task<> Auth::signOut()
{
    state();
    // If the call throws, the line below is skipped and the user stays cached.
    co_await callAuth(u"signOut"_s);
    state_->current.reset();
}

}  // namespace cloud
