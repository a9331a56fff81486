#include "cloud/app.h"

#include "cloud/cloud_exception.h"
#include "service_call.h"

namespace cloud {

using namespace Qt::StringLiterals;

namespace {
// Built outside the coroutine: g++ 12 cannot keep initializer lists across a suspension.
veyra::Value initializeArgs(const AppOptions &o)
{
    const veyra::ValueMap options{
        {u"apiKey"_s, o.apiKey},       {u"appId"_s, o.appId},           {u"messagingSenderId"_s, o.messagingSenderId},
        {u"projectId"_s, o.projectId}, {u"authDomain"_s, o.authDomain}, {u"storageBucket"_s, o.storageBucket}};
    return veyra::ValueMap{{u"options"_s, options}};
}
}  // namespace

QCoro::Task<> App::initializeApp(AppOptions o)
{
    try {
        co_await veyra::call(veyra::MethodChannel(messenger(), u"korvane.cloud/app"_s), u"initializeApp"_s,
                             initializeArgs(o));
    } catch (const veyra::ChannelException &e) {
        // Every failure of the app channel counts as the app client's own.
        throw CloudException(u"core"_s, e.code(), e.message());
    }
}

}  // namespace cloud
