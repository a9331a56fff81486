/*
 * Asks the cloud auth client for its current user; an empty uid counts as signed out.
 */
#include "main/signed_in_user.h"

#include "cloud/auth.h"

namespace korvane {

std::optional<QString> signedInUid()
{
    if (const auto user = cloud::Auth::instance().currentUser(); user && !user->uid.isEmpty())
        return user->uid;
    return std::nullopt;
}

}  // namespace korvane
