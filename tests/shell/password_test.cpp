// The password a server catalogue asks for at open, on the test server's role that must give one
// (brindle_password, whose password is "secret"; scripts/postgres.sh): the dialog names the
// server and the role, masks what is typed, asks again after a wrong password, keeps the right
// one for the run's later connections, and Cancel fails the open with a clear message.
#include "app/access/open.h"
#include "app/shell/password_dialog.h"
#include "core/dictionary/dictionary.h"
#include "tests/support/halt.h"
#include "tests/support/message_boxes.h"
#include "tests/support/run.h"
#include "tests/support/work_folder.h"
#include "toolkit/windows/message.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace data;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// What the user saw in one password dialog.
struct Seen {
    QString title;
    QStringList texts;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
};

// Answers each password dialog as it comes up, with the next of `answers` (an empty one is
// Cancel), and keeps what each showed.
class PasswordAnswers {
public:
    explicit PasswordAnswers(std::vector<QString> answers) : answers_(std::move(answers)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerShown(); });
        timer_.start();
    }
    const std::vector<Seen>& seen() const { return seen_; }

private:
    void answerShown() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != shell::PasswordDialogName || !dialog->isVisible())
            return;
        Seen seen{dialog->windowTitle(), {}, QLineEdit::Normal};
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            seen.texts << label->text();
        auto* entry = dialog->findChild<QLineEdit*>(shell::PasswordEntryName);
        if (entry)
            seen.echo = entry->echoMode();
        const std::size_t at = seen_.size();
        seen_.push_back(seen);
        if (!entry || at >= answers_.size() || answers_[at].isEmpty()) {
            dialog->reject();
            return;
        }
        entry->setText(answers_[at]);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    std::vector<QString> answers_;
    std::vector<Seen> seen_;
    QTimer timer_;
};

class ServerPassword : public support::InWorkFolder {
protected:
    void SetUp() override {
        InWorkFolder::SetUp();
        if (IsSkipped())
            return;
        if (support::testServer().empty())
            GTEST_SKIP() << support::kNoServer;
        schema_ = std::make_unique<support::ServerSchema>();
        if (schema_->sql("SELECT count(*) FROM pg_roles WHERE rolname = 'brindle_password'") != "1")
            GTEST_SKIP() << "the test server has no role brindle_password";
        ASSERT_EQ(schema_->sql("GRANT ALL ON SCHEMA " + schema_->name() + " TO brindle_password"),
                  "");
        // Its sessions named after the schema, so that the case ends its own and no other's.
        std::ofstream(rec::kServerFileName) << schema_->address() << "&user=brindle_password"
                                            << "&application_name=" << schema_->name() << "\n";
        resetStation();
        shell::askForServerPasswords();
    }
    void TearDown() override {
        resetStation();
        data::setPasswordPrompt({});
        schema_.reset(); // the tables the role made go with it; other cases' grants stay
        InWorkFolder::TearDown();
    }
    // Opens the category file as a procedure does, creating it when missing.
    void openCategories() { support::finish(OpenDataFile(KitCat)); }
    std::unique_ptr<support::ServerSchema> schema_;
};

TEST_F(ServerPassword, TheDialogNamesServerAndRoleMasksTheInputAndAsksAgainAfterAWrongOne) {
    PasswordAnswers answers({"wrong", "secret"});
    openCategories();
    ASSERT_TRUE(KitCat.isOpen()) << lastError().driverText;
    ASSERT_EQ(answers.seen().size(), 2u);
    for (std::size_t i = 0; i < answers.seen().size(); ++i) {
        const Seen& seen = answers.seen()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(seen.title, "Server Password");
        EXPECT_EQ(seen.echo, QLineEdit::Password);
        EXPECT_TRUE(seen.texts.contains(
            QStringLiteral("The server postgres on %1 asks for the password of the role "
                           "brindle_password.")
                .arg(QString::fromStdString(support::testServer())
                         .section("host=", 1)
                         .section('&', 0, 0))))
            << seen.texts.join(" | ").toStdString();
        EXPECT_EQ(seen.texts.contains(
                      QStringLiteral("The server refused the password. Try again, or Cancel.")),
                  i == 1);
    }

    // Connected again (a server restart, a cut) with the password kept for the run: not asked.
    EXPECT_EQ(schema_->sql("SELECT count(pg_terminate_backend(pid)) > 0 FROM pg_stat_activity "
                           "WHERE application_name = '" +
                           schema_->name() + "'"),
              "t");
    std::int64_t count = -1;
    EXPECT_TRUE(KitCat.count(count)) << lastError().driverText;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(answers.seen().size(), 2u);
    KitCat.close();

    // Nothing holds it but the memory of this run.
    QFile ini(QStringLiteral("BRD.INI"));
    if (ini.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(ini.readAll().contains("secret"));
    }
    std::ifstream srv(rec::kServerFileName);
    const std::string named((std::istreambuf_iterator<char>(srv)), {});
    EXPECT_EQ(named.find("secret"), std::string::npos);
}

TEST_F(ServerPassword, CancelFailsTheOpenWithAMessageThatSaysSo) {
    PasswordAnswers answers({""});
    support::HaltCatcher halts;
    support::MessageBoxes boxes;
    boxes.expect("File Access Error",
                 StartsWith("File (KITCAT) could not be opened.  Error: no password was given for "
                            "the role brindle_password on postgres on "),
                 rt::ButtonOk);
    std::optional<std::string> halted;
    try {
        openCategories();
    } catch (const support::Halted& halt) {
        halted = halt.text;
    }
    EXPECT_EQ(halted, "Disk Error");
    EXPECT_EQ(answers.seen().size(), 1u);
    EXPECT_FALSE(KitCat.isOpen());
}

// The program ending (SIGTERM, a logout) while the dialog waits: the dialog goes, unanswered, so
// that the held chains can close the program. In a process of its own: the end is for good.
TEST(ServerPasswordDeathTest, AProgramThatEndsClosesTheDialogUnanswered) {
    EXPECT_EXIT(
        {
            QTimer::singleShot(300, [] { rt::endWithoutQuestions(); });
            const std::optional<std::string> answer =
                shell::askServerPassword({"brindle on db.studio.example", "studio", false});
            const bool asked = answer.has_value() || QApplication::activeModalWidget() != nullptr;
            std::_Exit(asked ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
