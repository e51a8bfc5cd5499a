#pragma once
// The index of a help file: its topics with titles and keywords, the help contexts that windows
// name, and the contents and using-help pages. Topic pages are HTML files beside the index.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace rt::help {

struct Topic {
    QString name; // also the page's file name without ".html"
    QString title;
    QStringList keywords;
};

struct KeywordEntry {
    QString keyword;
    QString topic;
};

class HelpIndex {
public:
    // Reads folder/index.json; false (and error()) when it is missing, malformed or names a
    // page that does not exist. Folders starting with ':' are Qt resource folders.
    bool load(const QString& folder);
    const QString& error() const { return error_; }

    const QList<Topic>& topics() const { return topics_; }
    const Topic* topic(const QString& name) const;
    const QString& contentsTopic() const { return contents_; }
    const QString& usingHelpTopic() const { return usingHelp_; }

    // The topic of a window's help context ("~IDH_..."); empty when the context is unknown.
    QString topicForContext(const QString& context) const;
    // The topic a link in a page points at, relative or absolute; empty when it is no topic.
    QString topicForLink(const QUrl& link) const;

    // Every keyword of every topic, sorted without regard to case.
    QList<KeywordEntry> keywords() const;
    // Keywords containing text (case ignored), in keyword order; all of them for blank text.
    QList<KeywordEntry> search(const QString& text) const;

    QString pagePath(const QString& topic) const;
    QUrl pageUrl(const QString& topic) const;

private:
    bool fail(const QString& message);
    bool readIndex(const QByteArray& json);
    bool checkPages();

    QString folder_;
    QString error_;
    QList<Topic> topics_;
    QList<std::pair<QString, QString>> contexts_;
    QString contents_;
    QString usingHelp_;
};

} // namespace rt::help
