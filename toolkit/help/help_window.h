#pragma once
// The help window: a contents list and a keyword index beside the topic page, with Back,
// Contents and Search buttons. One window serves every request; the functions of help.h own it.
#include "toolkit/help/help_index.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace rt::help {

class HelpWindow : public QWidget {
public:
    // index is null when the help file could not be loaded; problem then says why.
    HelpWindow(const HelpIndex* index, const QString& problem);

    void showTopic(const QString& topic);
    void showContentsTab();
    void showSearchTab();
    void goBack();
    const QString& currentTopic() const { return current_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void followPalette();
    QWidget* buildIndexTab();
    QWidget* buildButtons();
    void fillContents();
    void fillKeywords();
    void filterKeywords(const QString& text);
    void openKeyword(QListWidgetItem* item);
    void followLink(const QUrl& link);
    void display(const QString& topic);
    void showProblem(const QString& problem);

    const HelpIndex* index_;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* keywords_ = nullptr;
    QTextBrowser* page_ = nullptr;
    QPushButton* back_ = nullptr;
    QStringList history_;
    QString current_;
};

} // namespace rt::help
