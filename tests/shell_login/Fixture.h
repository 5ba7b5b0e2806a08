#pragma once
#include "platform/ui/ModalRunner.h"
#include "shell/Context.h"
#include "shell/ShellHooks.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>

namespace murva::test {

// A fresh database with every table, handed to the shell's forms as their
// main connection; the context as at start; boxes recorded; the end of the
// program only noted.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() { return m_db->db(); }

    // A staff row; password stored as given (plain, as older rows hold it).
    void addUser(int code, int district, const QString &name, const QString &password, const QString &level = "SUP",
                 int profile = 1, const QString &bloqueado = "0", const QString &controle = "A",
                 int distrito = 0, const QString &vinculo = "NAVU");
    void addSurvey(int numinca, const QString &desc, const QString &from, const QString &to);
    void addOperation(int num, const QString &desc, const QString &from, const QString &to);
    void grant(int profile, int form, const QString &visualizar = "SIM");

    // Modal forms are driven by the handler: it gets each form shown and
    // returns its result.
    void onModal(std::function<int(QDialog &)> handler);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeDialogs> dialogs;
    int terminated = 0;
};

} // namespace murva::test
