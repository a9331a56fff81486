#pragma once
// Another teacher's published profile and, live, the materials she offers.

#include "cloud/firestore.h"
#include "main/records/staff_community_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

class QVBoxLayout;

namespace korvane {

class UserPublicProfilePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit UserPublicProfilePage(QString userId, QWidget *parent = nullptr);

    // The profile map: the public profile document alone. Throws when it does not exist.
    static QCoro::Task<veyra::ValueMap> loadUserProfile(QString userId);
    // The subjects of the map: `teachingSubjects`, else `teachingSubjects_pref`.
    static QStringList subjects(const veyra::ValueMap &profile);
    // The active items, newest first (no upload time counts as now).
    static QList<cloud::DocumentSnapshot> activeMaterials(const QList<cloud::DocumentSnapshot> &docs);
    // The item a material's card opens.
    static MarketplaceItem itemFromDocument(const cloud::DocumentSnapshot &doc, const QString &uploaderId);

    bool isLoaded() const { return loaded_; }
    void retryMaterials();

private:
    QCoro::Task<> load();
    void showProfile(const veyra::ValueMap &profile);
    void showError(const QString &text);
    void subscribeMaterials();
    void showMaterials(const QList<cloud::DocumentSnapshot> &docs);
    void showMaterialsError();
    void setMaterials(QWidget *content);

    QString userId_;
    bool loaded_ = false;
    QVBoxLayout *materials_ = nullptr;
    QWidget *materialsContent_ = nullptr;
    cloud::ListenerRegistration listener_;
};

}  // namespace korvane
