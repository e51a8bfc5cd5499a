/*
 * Builds the help window, with a contents list and a filtered keyword list beside a page view, and
 * moves between topics in it. The lists, the Contents button and links to topics go through
 * showTopic(), which records the page being left and hands over to display(); Back calls display()
 * directly with the last recorded page. The index belongs to the caller and must stay loaded and
 * unchanged while the window uses it. Without an index the window shows only a problem text, and
 * requests for a topic do nothing.
 */
#include "toolkit/help/help_window.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace rt::help {

namespace {
// List items carry their topic's name under this role. Keyword items also carry the bare keyword
// under the next role, because their visible text may have a title added.
constexpr int TopicRole = Qt::UserRole;
const QString TitlePrefix = QStringLiteral("Brindle Help");
} // namespace

// The order matters: the page view must exist before followPalette() styles its document, and the
// lists, filter and Back button must exist before they are filled or disabled at the end.
HelpWindow::HelpWindow(const HelpIndex* index, const QString& problem) : index_(index) {
    setObjectName("helpWindow");
    setWindowTitle(TitlePrefix);
    resize(860, 580);

    tabs_ = new QTabWidget;
    contents_ = new QListWidget;
    contents_->setObjectName("helpContents");
    contents_->setAccessibleName("Contents");
    tabs_->addTab(contents_, "Contents");
    tabs_->addTab(buildIndexTab(), "Index");

    page_ = new QTextBrowser;
    page_->setObjectName("helpPage");
    page_->setAccessibleName("Topic");
    // The view must not open links by itself, or the history, the title and the selected contents
    // row would no longer match the page. followLink() decides instead.
    page_->setOpenLinks(false);
    connect(page_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { followLink(url); });
    followPalette();

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(page_);
    // Extra width goes to the page when the window grows. The starting widths of 290 and 570 add
    // up to the window's 860.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({290, 570});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildButtons());
    layout->addWidget(splitter, 1);

    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this), &QShortcut::activated, this,
            [this] { goBack(); });

    // The lists stay empty here, and the contents list is left without its click handlers.
    if (!index_) {
        showProblem(problem);
        return;
    }
    fillContents();
    fillKeywords();
}

// The pages give no colours of their own: headings, links, table heads and the "see also" lines
// take theirs from the window's palette (links would otherwise take the application's), so a dark
// theme reads as well as a light one.
void HelpWindow::followPalette() {
    const QPalette& colours = palette();
    const auto css = [&](QPalette::ColorRole role) { return colours.color(role).name(); };
    // A default style sheet affects only HTML set after it, so it must be in place before the
    // first page, and a page already shown has to be loaded again.
    page_->document()->setDefaultStyleSheet(
        QStringLiteral("h1, h2, a { color: %1; } th { background-color: %2; } .see { color: %3; }")
            .arg(css(QPalette::Link), css(QPalette::AlternateBase),
                 css(QPalette::PlaceholderText)));
}

void HelpWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        followPalette();
        // With no topic shown yet there is no source to load again.
        if (!current_.isEmpty())
            page_->reload();
    }
}

QWidget* HelpWindow::buildIndexTab() {
    auto* tab = new QWidget;
    filter_ = new QLineEdit;
    filter_->setObjectName("helpFilter");
    filter_->setPlaceholderText("Type a word to look for");
    filter_->setClearButtonEnabled(true);
    keywords_ = new QListWidget;
    keywords_->setObjectName("helpKeywords");
    keywords_->setAccessibleName("Index");
    auto* prompt = new QLabel("Look for:");
    prompt->setBuddy(filter_);
    filter_->setAccessibleName("Look for");
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(prompt);
    layout->addWidget(filter_);
    layout->addWidget(keywords_, 1);

    connect(filter_, &QLineEdit::textChanged, this,
            [this](const QString& t) { filterKeywords(t); });
    // Return opens the current item, which filterKeywords() keeps on the first match, so a word
    // can be typed and opened without leaving the field.
    connect(filter_, &QLineEdit::returnPressed, this,
            [this] { openKeyword(keywords_->currentItem()); });
    // One double click may report both a click and an activation. The second call asks for the
    // topic already shown, so it adds nothing to the history.
    connect(keywords_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openKeyword(item); });
    connect(keywords_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openKeyword(item); });
    return tab;
}

QWidget* HelpWindow::buildButtons() {
    auto* bar = new QWidget;
    back_ = new QPushButton("&Back");
    back_->setObjectName("helpBack");
    back_->setEnabled(false);
    auto* contents = new QPushButton("&Contents");
    contents->setObjectName("helpContentsButton");
    auto* search = new QPushButton("&Search");
    search->setObjectName("helpSearchButton");
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(back_);
    layout->addWidget(contents);
    layout->addWidget(search);
    layout->addStretch(1);

    connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
    connect(contents, &QPushButton::clicked, this, [this] {
        showContentsTab();
        if (index_)
            showTopic(index_->contentsTopic());
    });
    connect(search, &QPushButton::clicked, this, [this] { showSearchTab(); });
    return bar;
}

void HelpWindow::fillContents() {
    for (const Topic& topic : index_->topics()) {
        // Giving the list as parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(topic.title, contents_);
        item->setData(TopicRole, topic.name);
    }
    auto open = [this](QListWidgetItem* item) { showTopic(item->data(TopicRole).toString()); };
    connect(contents_, &QListWidget::itemClicked, this, open);
    connect(contents_, &QListWidget::itemActivated, this, open);
}

void HelpWindow::fillKeywords() {
    const QList<KeywordEntry> entries = index_->keywords();
    for (const KeywordEntry& entry : entries) {
        // A keyword that several topics share says which topic each entry opens.
        const bool shared = std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
                                // The item itself is counted too, so more than one means shared.
                                // If "Margins" belongs to "Page setup" and "margins" to
                                // "Printing", the rows read "Margins - Page setup" and "margins -
                                // Printing".
                                return e.keyword.compare(entry.keyword, Qt::CaseInsensitive) == 0;
                            }) > 1;
        const QString text =
            shared ? entry.keyword + " - " + index_->topic(entry.topic)->title : entry.keyword;
        auto* item = new QListWidgetItem(text, keywords_);
        item->setData(TopicRole, entry.topic);
        item->setData(Qt::UserRole + 1, entry.keyword);
    }
}

// Rows are hidden, not removed, so shorter text brings them back. The match may be anywhere in the
// keyword: "rin" keeps "Printing". Blank text shows every row, and when nothing matches the
// current item becomes null, which openKeyword() ignores.
void HelpWindow::filterKeywords(const QString& text) {
    const QString wanted = text.trimmed();
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < keywords_->count(); ++row) {
        QListWidgetItem* item = keywords_->item(row);
        const bool match =
            item->data(Qt::UserRole + 1).toString().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && !first)
            first = item;
    }
    keywords_->setCurrentItem(first);
}

void HelpWindow::openKeyword(QListWidgetItem* item) {
    if (item && !item->isHidden())
        showTopic(item->data(TopicRole).toString());
}

// Tab positions follow the addTab() order in the constructor: 0 is the contents, 1 the keyword
// index.
void HelpWindow::showContentsTab() {
    tabs_->setCurrentIndex(0);
}

void HelpWindow::showSearchTab() {
    tabs_->setCurrentIndex(1);
    filter_->setFocus();
    // Selecting the old text lets the next typed word replace it.
    filter_->selectAll();
}

// An unknown or empty name leaves the page as it is, so callers need not check first. Asking for
// the topic already shown adds no history: opening A, B, B leaves just A to go back to.
void HelpWindow::showTopic(const QString& topic) {
    if (!index_ || !index_->topic(topic))
        return;
    if (!current_.isEmpty() && current_ != topic) {
        history_ << current_;
        back_->setEnabled(true);
    }
    display(topic);
}

void HelpWindow::goBack() {
    if (history_.isEmpty())
        return;
    // Going through showTopic() would record the page being left, and Back would then swap between
    // two pages forever. After A, B, C the history is A, B; one step back shows B and leaves A.
    display(history_.takeLast());
    back_->setEnabled(!history_.isEmpty());
}

// The topic must be in the index, as its title is read without a check; showTopic() ensures this,
// and the history holds only names that passed it.
void HelpWindow::display(const QString& topic) {
    current_ = topic;
    page_->setSource(index_->pageUrl(topic));
    setWindowTitle(TitlePrefix + " - " + index_->topic(topic)->title);
    for (int row = 0; row < contents_->count(); ++row) {
        if (contents_->item(row)->data(TopicRole).toString() == topic)
            contents_->setCurrentRow(row);
    }
}

// For "print.html#margins" the topic is opened first, since the anchor is looked up in the page
// then shown. A link within the current page only scrolls and adds no history. Web and mail links
// go to the desktop's own handler.
void HelpWindow::followLink(const QUrl& link) {
    const QString topic = index_ ? index_->topicForLink(link) : QString();
    if (!topic.isEmpty()) {
        showTopic(topic);
    } else if (link.scheme() == "http" || link.scheme() == "https" || link.scheme() == "mailto") {
        QDesktopServices::openUrl(link);
        return;
    } else if (!link.path().isEmpty()) {
        return; // a page this help file does not have
    }
    if (link.hasFragment())
        page_->scrollToAnchor(link.fragment());
}

void HelpWindow::showProblem(const QString& problem) {
    // The message can quote a file name, so it is escaped to keep characters such as "<" and "&"
    // from being read as markup.
    page_->setHtml("<h2>Help is not available</h2><p>" + problem.toHtmlEscaped() + "</p>");
    contents_->setEnabled(false);
    filter_->setEnabled(false);
    keywords_->setEnabled(false);
}

} // namespace rt::help
