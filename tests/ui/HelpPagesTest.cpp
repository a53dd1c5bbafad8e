// The help pages against the sources: every topic the program can ask the help window for has
// a page, every page can be reached from the contents, and every relative link resolves. The
// topics are read from the sources themselves (help topic constants, ShowHelpTopic calls, the
// texts handed to the view's "show help topic" command) plus the segment type topics.

#include "model/SegmentKind.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const QString kSourceDir = QStringLiteral(VARNU_SOURCE_DIR) + QStringLiteral("/src");
const QString kHelpDir = QStringLiteral(VARNU_SOURCE_DATA_DIR) + QStringLiteral("/help");
const QString kPagesDir = kHelpDir + QStringLiteral("/help_files");

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList Captures(const QString& text, const QRegularExpression& pattern, int group = 1) {
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured(group);
    return found;
}

/// The topic strings written in the sources.
QSet<QString> TopicsInSources() {
    // kHelpTopic constants may live beside the logic they belong to (model, media); the other
    // forms only occur in the user interface.
    static const QRegularExpression constant(
        QStringLiteral(R"re(kHelpTopic\s*(?:\[\])?\s*=\s*"([^"]+)")re"));
    static const QRegularExpression call(QStringLiteral(R"re(ShowHelpTopic\s*\(\s*"([^"]+)")re"));
    static const QRegularExpression viewArgs(
        QStringLiteral(R"re(\.text\s*=\s*"([^"]+)"\s*;[^;]*;?[^;]*ShowHelpTopic)re"));
    static const QRegularExpression tabList(
        QStringLiteral(R"re(kTabTopics\s*\[\]\s*=\s*\{([^}]*)\})re"));
    static const QRegularExpression literal(QStringLiteral(R"re("([^"]+)")re"));

    QSet<QString> topics;
    QDirIterator it(kSourceDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = ReadText(path);
        for (const QString& topic : Captures(text, constant))
            topics.insert(topic);
        if (!path.contains(QStringLiteral("/src/ui/")))
            continue;
        for (const QString& topic : Captures(text, call) + Captures(text, viewArgs))
            topics.insert(topic);
        for (const QString& list : Captures(text, tabList))
            for (const QString& topic : Captures(list, literal))
                topics.insert(topic);
    }
    // The properties pane asks for the segment's type name without blanks ("ExternalAudio").
    for (int kind = 0; kind < kSegmentKindCount; ++kind)
        topics.insert(QString::fromLatin1(KindName(kind)).remove(QLatin1Char(' ')));
    return topics;
}

QStringList HelpFiles() {
    QStringList files;
    QDirIterator it(kHelpDir, {QStringLiteral("*.html")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

/// The relative targets (href and src) of a page; links with a scheme are left out.
QStringList RelativeLinks(const QString& html) {
    static const QRegularExpression link(QStringLiteral(R"re((?:href|src)\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (const QString& target : Captures(html, link)) {
        if (QUrl(target).scheme().isEmpty())
            links << target;
    }
    return links;
}

TEST(HelpPagesTest, EveryTopicTheProgramOpensHasAPage) {
    const QSet<QString> topics = TopicsInSources();
    // The scan must find the topics it is known to reach, or a changed source form would let
    // this test pass without checking anything.
    for (const char* known :
         {"index", "KeyboardShortcuts", "EditingGraphs", "AutoGraphProperty", "Options", "Effects",
          "BrainwaveEntrainment", "BilateralSound", "SessionLength", "SegmentPresets",
          "TheSoundRecorder", "EditingSoundFiles", "ExternalAudio"})
        EXPECT_TRUE(topics.contains(QString::fromLatin1(known))) << known;
    for (const QString& topic : topics)
        EXPECT_TRUE(QFileInfo::exists(kPagesDir + "/" + topic + ".html"))
            << "no help page for the topic " << topic.toStdString();
}

TEST(HelpPagesTest, EveryRelativeLinkResolves) {
    const QStringList files = HelpFiles();
    ASSERT_GE(files.size(), 20);
    EXPECT_TRUE(files.contains(kHelpDir + QStringLiteral("/UserGuide.html")));
    for (const QString& file : files) {
        const QString html = ReadText(file);
        const std::string name = QDir(kHelpDir).relativeFilePath(file).toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<title>"))) << name;
        for (const QString& link : RelativeLinks(html)) {
            const QString path = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            const QString target =
                path.isEmpty() ? file : QFileInfo(file).dir().absoluteFilePath(path);
            ASSERT_TRUE(QFileInfo::exists(target))
                << name << ": " << link.toStdString() << " does not exist";
            if (!anchor.isEmpty() && target.endsWith(QStringLiteral(".html")))
                EXPECT_TRUE(ReadText(target).contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                    << name << ": no anchor " << link.toStdString();
        }
    }
}

TEST(HelpPagesTest, EveryPageCanBeReachedFromTheContents) {
    QSet<QString> reached;
    QStringList queue{QDir(kPagesDir).absoluteFilePath(QStringLiteral("index.html"))};
    while (!queue.isEmpty()) {
        const QString page = QFileInfo(queue.takeFirst()).canonicalFilePath();
        if (page.isEmpty() || reached.contains(page))
            continue;
        reached.insert(page);
        for (const QString& link : RelativeLinks(ReadText(page))) {
            const QString path = link.section(QLatin1Char('#'), 0, 0);
            if (path.endsWith(QStringLiteral(".html")))
                queue << QFileInfo(page).dir().absoluteFilePath(path);
        }
    }
    for (const QString& file : HelpFiles())
        EXPECT_TRUE(reached.contains(QFileInfo(file).canonicalFilePath()))
            << QDir(kHelpDir).relativeFilePath(file).toStdString()
            << " cannot be reached from index.html";
}

} // namespace
