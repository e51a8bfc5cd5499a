/*
 * Asks for a server catalogue's password in a modal dialog and returns the answer to the data
 * layer, which receives askServerPassword as its prompt through askForServerPasswords. Cancel and
 * the program's ending both give nullopt. While the dialog waits, chains are held and a timer
 * watches for the ending.
 */
#include "app/shell/password_dialog.h"

#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/dialog_owner.h"
#include "toolkit/windows/message.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

// The server's name and the role come from the catalogue's address: shown as plain text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // QLabel's default format guesses, and would render a name containing tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

std::optional<std::string> askServerPassword(const rec::PasswordRequest& request) {
    if (rt::endingWithoutQuestions())
        return std::nullopt; // the program is ending: nobody is asked any more
    // exec runs a nested event loop, which could otherwise resume a chain in the middle of the
    // file operation that asked. Declared before the dialog, the hold outlasts it.
    const rt::HoldResumes hold;
    QDialog dialog(rt::ownerWidget());
    dialog.setObjectName(PasswordDialogName);
    dialog.setWindowTitle(QStringLiteral("Server Password"));
    dialog.setModal(true);
    auto* layout = new QVBoxLayout(&dialog);
    const QString server = QString::fromStdString(request.server);
    const QString role = QString::fromStdString(request.role);
    if (request.refused)
        layout->addWidget(plainLabel(
            QStringLiteral("The server refused the password. Try again, or Cancel."), &dialog));
    // The two-argument arg fills both places in one pass, so a "%2" inside the server's name stays
    // as it is; chained calls would replace it with the role.
    layout->addWidget(plainLabel(
        QStringLiteral("The server %1 asks for the password of the role %2.").arg(server, role),
        &dialog));
    auto* form = new QFormLayout;
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName(PasswordEntryName);
    entry->setEchoMode(QLineEdit::Password);
    entry->setAccessibleName(QStringLiteral("Password"));
    form->addRow(QStringLiteral("&Password:"), entry);
    layout->addLayout(form);
    layout->addWidget(plainLabel(
        QStringLiteral("Brindle keeps it in memory until it ends and never saves it."), &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    entry->setFocus();
    // Ended meanwhile (SIGTERM, a logout): the chains that would close the program are held while
    // the dialog is up, so it goes first.
    QTimer ending;
    // Looks every 100 milliseconds; reject ends exec just as Cancel does, so the caller gets
    // nullopt.
    QObject::connect(&ending, &QTimer::timeout, &dialog, [&dialog] {
        if (rt::endingWithoutQuestions())
            dialog.reject();
    });
    ending.start(100);
    const int answer = dialog.exec();
    rt::handBackFrom(&dialog);
    if (answer != QDialog::Accepted)
        return std::nullopt;
    // Copied out before the entry is cleared. Ok on an empty entry returns an empty string, which
    // is still an answer and differs from the nullopt of Cancel.
    std::string password = entry->text().toStdString();
    entry->clear();
    return password;
}

void askForServerPasswords() {
    data::setPasswordPrompt(askServerPassword);
}

} // namespace shell
