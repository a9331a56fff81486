#pragma once
// A signed-in teacher on a local project with stored files as well, and
// helpers to find widgets of the account screens.

#include "../timetable/timetable_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>

namespace cloud::backend {
class StorageService;
}

namespace korvane::test {

std::shared_ptr<cloud::backend::StorageService> makeTestStorage(const QString &projectDir,
                                                                std::shared_ptr<cloud::backend::Identity> identity);
void registerStorageBridge(veyra::Engine &engine);
// The open-file dialog answers with the paths (none: cancelled) instead of showing.
void registerFileSelection(veyra::Engine &engine);
void answerFileDialog(std::optional<QStringList> paths);
void resetFileDialog();

class AccountsFixture : public TimetableFixture {
protected:
    void SetUp() override
    {
        TimetableFixture::SetUp();
        if (HasFatalFailure())
            return;
        registerStorageBridge(*engine);
        registerFileSelection(*engine);
        storage = makeTestStorage(dir.path(), auth.identity);
        cloud::backend::setActiveBackend({auth.identity, auth.service, documents->service(), storage});
    }

    void TearDown() override
    {
        resetFileDialog();
        TimetableFixture::TearDown();
        storage.reset();
    }

    // The texts of every label under the widget, in order.
    static QStringList texts(QWidget *root)
    {
        QStringList out;
        for (auto *label : root->findChildren<QLabel *>())
            out << label->text();
        return out;
    }
    static bool showsText(QWidget *root, const QString &text) { return texts(root).contains(text); }

    void write(const QString &path, const cloud::ValueMap &data) { runTask(db().doc(path).set(data)); }

    std::shared_ptr<cloud::backend::StorageService> storage;
};

}  // namespace korvane::test
