#pragma once
// The handlers of the four cloud bridges' channels, apart from their
// registration: the program registers the channels at once and takes the
// handlers from the library cloud_bridge_handlers (with the backend and its
// libraries) when the first message arrives.

#include "veyra/messenger.h"

#include <QString>

#include <memory>

namespace korvane {
struct DeploymentSettings;
}

namespace cloud::bridge {

inline const QString kAppChannel = QStringLiteral("korvane.cloud/app");
inline const QString kAuthChannel = QStringLiteral("korvane.cloud/auth");
inline const QString kAuthStateChannel = QStringLiteral("korvane.cloud/auth/state");
inline const QString kStorageChannel = QStringLiteral("korvane.cloud/storage");
// Documents: cloud::wire::kDocumentsChannel.

// Each call makes a bridge of its own: the app bridge's initialised apps, the
// documents bridge's listeners (a child of messenger) belong to it.
veyra::MethodCallHandler documentsCallHandler(veyra::BinaryMessenger *messenger);
veyra::MethodCallHandler authCallHandler();
std::shared_ptr<veyra::StreamHandler> authStateHandler();
veyra::MethodCallHandler appCallHandler();
veyra::MethodCallHandler storageCallHandler(veyra::BinaryMessenger *messenger);

struct Handlers {
    veyra::MethodCallHandler documents;
    veyra::MethodCallHandler auth;
    std::shared_ptr<veyra::StreamHandler> authState;
    veyra::MethodCallHandler app;
    veyra::MethodCallHandler storage;
};

// The entry of cloud_bridge_handlers: the handlers for the channels of
// messenger, the backend to be built from the host's settings.
using AttachFunction = void (*)(veyra::BinaryMessenger *messenger, const korvane::DeploymentSettings &settings,
                                Handlers &handlers);
inline constexpr char kAttachSymbol[] = "CloudBridgeHandlersAttach";

}  // namespace cloud::bridge
