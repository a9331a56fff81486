#pragma once
// A signed-in teacher on a local project with stored files as well, and
// helpers to find widgets of the account screens.

#include "teacher_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>

#include <optional>

namespace korvane::test {

// The open-file dialog answers with the paths (none: cancelled) instead of showing.
void registerFileSelection(veyra::Engine &engine);
void answerFileDialog(std::optional<QStringList> paths);
void resetFileDialog();

class AccountsFixture : public TeacherFixture {
protected:
    AccountsFixture() : TeacherFixture(withStorage()) {}

    static ProjectOptions withStorage()
    {
        ProjectOptions options = withFaults();
        options.storageBridge = true;
        options.storage = true;
        return options;
    }

    void SetUp() override
    {
        TeacherFixture::SetUp();
        if (HasFatalFailure())
            return;
        registerFileSelection(project().engine());
        storage = project().storage();
    }

    void TearDown() override
    {
        resetFileDialog();
        TeacherFixture::TearDown();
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
