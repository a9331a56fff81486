#pragma once
// The backend behind the four cloud bridge plug-ins: local (the embedded
// project) or a real cloud project. Each service is its own interface; the
// bridges reach them through the active backend.

#include <QString>
#include <functional>
#include <memory>

namespace cloud::backend {

// Who is signed in, as the access policy sees it. Thread-safe.
class Identity {
public:
    virtual ~Identity() = default;
    // Empty when nobody is signed in.
    virtual QString currentUid() const = 0;
    // Calls changed with the uid after every sign-in and sign-out, on any
    // thread, until removed; it may also be called with an unchanged uid.
    // An identity that never changes need not call it.
    virtual quint64 addUidListener(std::function<void(const QString &uid)> changed)
    {
        (void)changed;
        return 0;
    }
    virtual void removeUidListener(quint64 id) { (void)id; }
};

class AuthService;      // auth_service.h
class DocumentService;  // document_service.h
class StorageService;   // storage_service.h

struct CloudBackend {
    std::shared_ptr<Identity> identity;
    std::shared_ptr<AuthService> auth;
    std::shared_ptr<DocumentService> documents;
    std::shared_ptr<StorageService> storage;
};

// The backend the bridges serve; empty services answer "unavailable".
CloudBackend &activeBackend();
void setActiveBackend(CloudBackend backend);

}  // namespace cloud::backend
