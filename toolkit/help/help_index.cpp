/*
 * Reads a help file's index.json into memory and answers lookups on it by topic name, help
 * context, link and keyword. Loading first reads the JSON and then checks that the names it uses
 * lead to existing topics and pages; a failure at either step leaves the topic and context lists
 * empty and a message in error_. The lookups scan those lists, so they find nothing until a load
 * has succeeded.
 */
#include "toolkit/help/help_index.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace rt::help {

namespace {

// Applied both to the index's keys and to the context asked for, so the two match whatever their
// case or prefix: " ~idh_Open" and "IDH_OPEN" both give "IDH_OPEN". Only one leading "~" is
// dropped.
QString normalContext(QString context) {
    context = context.trimmed();
    if (context.startsWith(u'~'))
        context.remove(0, 1);
    return context.toUpper();
}

QStringList stringList(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

} // namespace

bool HelpIndex::fail(const QString& message) {
    error_ = message;
    topics_.clear();
    contexts_.clear();
    return false;
}

bool HelpIndex::load(const QString& folder) {
    folder_ = folder;
    error_.clear();
    topics_.clear();
    contexts_.clear();
    QFile file(folder + "/index.json");
    if (!file.open(QIODevice::ReadOnly))
        return fail(QString("The help index %1 cannot be read.").arg(file.fileName()));
    // The page check needs the complete topic list, so it runs only after the JSON has been read
    // without an error.
    return readIndex(file.readAll()) && checkPages();
}

bool HelpIndex::readIndex(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject())
        return fail(QString("The help index is not valid: %1.").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    for (const QJsonValue& value : root["topics"].toArray()) {
        const QJsonObject item = value.toObject();
        Topic topic{item["name"].toString(), item["title"].toString(),
                    stringList(item["keywords"])};
        if (topic.name.isEmpty() || topic.title.isEmpty())
            return fail("The help index has a topic without a name or title.");
        // topics_ holds the entries accepted so far, so the second of two equal names is caught
        // here. Case counts in the comparison.
        if (this->topic(topic.name))
            return fail(QString("The help index lists the topic %1 twice.").arg(topic.name));
        topics_ << topic;
    }
    const QJsonObject contexts = root["contexts"].toObject();
    for (auto it = contexts.begin(); it != contexts.end(); ++it)
        contexts_.append({normalContext(it.key()), it.value().toString()});
    contents_ = root["contents"].toString();
    usingHelp_ = root["usingHelp"].toString();
    return true;
}

bool HelpIndex::checkPages() {
    // A missing "contents" or "usingHelp" key reads as an empty string and fails here, since no
    // topic has an empty name. After a good load both are known topics.
    QStringList named{contents_, usingHelp_};
    for (const auto& context : contexts_)
        named << context.second;
    for (const QString& name : named) {
        if (!topic(name))
            return fail(QString("The help index names the unknown topic \"%1\".").arg(name));
    }
    for (const Topic& topic : topics_) {
        if (!QFileInfo::exists(pagePath(topic.name)))
            return fail(QString("The help page %1 is missing.").arg(pagePath(topic.name)));
    }
    return true;
}

// The result points into topics_, so it must not be kept across another load().
const Topic* HelpIndex::topic(const QString& name) const {
    for (const Topic& topic : topics_) {
        if (topic.name == name)
            return &topic;
    }
    return nullptr;
}

QString HelpIndex::topicForContext(const QString& context) const {
    const QString wanted = normalContext(context);
    for (const auto& [key, topic] : contexts_) {
        if (key == wanted)
            return topic;
    }
    return {};
}

QString HelpIndex::topicForLink(const QUrl& link) const {
    if (!link.scheme().isEmpty() && link.scheme() != "qrc" && link.scheme() != "file")
        return {};
    // Only the file name counts: "../print.html#margins" gives "print", and "a.b.html" gives
    // "a.b".
    const QFileInfo page(link.path());
    if (page.suffix().compare("html", Qt::CaseInsensitive) != 0)
        return {};
    const QString name = page.completeBaseName();
    return topic(name) ? name : QString();
}

QList<KeywordEntry> HelpIndex::keywords() const {
    QList<KeywordEntry> all;
    for (const Topic& topic : topics_) {
        for (const QString& keyword : topic.keywords)
            all.append({keyword, topic.name});
    }
    // The stable sort keeps topics that share a keyword in their index order.
    std::stable_sort(all.begin(), all.end(), [](const KeywordEntry& a, const KeywordEntry& b) {
        return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
    });
    return all;
}

QList<KeywordEntry> HelpIndex::search(const QString& text) const {
    const QString wanted = text.trimmed();
    QList<KeywordEntry> found;
    for (const KeywordEntry& entry : keywords()) {
        if (entry.keyword.contains(wanted, Qt::CaseInsensitive))
            found << entry;
    }
    return found;
}

QString HelpIndex::pagePath(const QString& topic) const {
    return folder_ + "/" + topic + ".html";
}

QUrl HelpIndex::pageUrl(const QString& topic) const {
    const QString path = pagePath(topic);
    // A resource path needs the qrc scheme: ":/help/print.html" becomes "qrc:/help/print.html".
    return path.startsWith(u':') ? QUrl("qrc" + path) : QUrl::fromLocalFile(path);
}

} // namespace rt::help
