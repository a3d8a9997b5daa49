// The help file's sources and what chmcmd made of them: every topic the pages open is there,
// reachable from the contents page, every link inside the file leads to a topic in it, and no
// address leaves the example domains.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/Files.h"

namespace {

// Taken from the source tree, so most tests here read the sources themselves; the last one alone
// reads the compiled file.
const std::string kHelpDir = std::string(VLN_SOURCE_DIR) + "/resources/help";

// The topics the pages, F1 without a UPS, and the two FAQ links that ask for more information
// open.
const char* const kTopicsOpened[] = {
    "ov_ra_1.html",   "ov_ra_16.html",  "ov_ra_17.html",           "ov_ra_112.html",
    "ov_ra_117.html", "ov_ra_118.html", "ov_ra_119.html",          "ov_ra_121.html",
    "ov_ra_123.html", "contents.html",  "faq_battery_backup.html", "faq_products_services.html"};

// A file that cannot be read comes back as empty text and reports nothing here. The callers notice
// it through what is then absent: a title, a link, a listed name.
std::string Source(const std::string& name) {
    return testenv::ReadFile(kHelpDir + "/" + name).value_or("");
}

// The [FILES] section of the project.
std::set<std::string> ProjectFiles() {
    std::istringstream project(Source("QEL OVRA.hhp"));
    std::set<std::string> files;
    bool inFiles = false;
    for (std::string line; std::getline(project, line);) {
        // getline leaves the carriage return of a CRLF line in place; with it neither "[FILES]"
        // nor any file name would compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Every section header sets the flag anew, so the header after [FILES] ends the
        // collecting.
        if (line.starts_with("[")) {
            inFiles = line == "[FILES]";
        } else if (inFiles && !line.empty()) {
            files.insert(line);
        }
    }
    return files;
}

// Each value is returned as written, fragment included: "contents.html#top" would not compare
// equal to "contents.html".
std::vector<std::string> Links(const std::string& html) {
    // The pattern itself contains a parenthesis followed by a quote, which would end a raw string
    // without the "re" delimiter.
    static const std::regex href(R"re(href="([^"]*)")re");
    std::vector<std::string> links;
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
        links.push_back((*it)[1]);
    }
    return links;
}

TEST(HelpSourcesTest, EveryTopicIsListedInTheProjectAndEveryListedFileIsThere) {
    const std::set<std::string> listed = ProjectFiles();
    for (const char* topic : kTopicsOpened) EXPECT_TRUE(listed.count(topic)) << topic;
    // The reverse direction: a page added to the folder but not to the project fails here.
    for (const auto& entry : std::filesystem::directory_iterator(kHelpDir)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".html")) {
            EXPECT_TRUE(listed.count(name)) << name << " is not listed";
        }
    }
    // A listed file that is missing reads as empty, so this one check covers both absence and a
    // lack of title.
    for (const std::string& name : listed) {
        EXPECT_NE(Source(name).find("<title>"), std::string::npos) << name;
    }
    EXPECT_NE(Source("QEL OVRA.hhp").find("Default topic=contents.html"), std::string::npos);
}

TEST(HelpSourcesTest, ContentsLeadsToEveryTopicAndEveryTopicBack) {
    const std::vector<std::string> fromContents = Links(Source("contents.html"));
    for (const std::string& name : ProjectFiles()) {
        if (name == "contents.html") continue;
        EXPECT_NE(std::find(fromContents.begin(), fromContents.end(), name), fromContents.end())
            << name << " is not in the contents";
        const std::vector<std::string> back = Links(Source(name));
        EXPECT_NE(std::find(back.begin(), back.end(), "contents.html"), back.end()) << name;
    }
}

TEST(HelpSourcesTest, LinksStayInsideTheFileOrOnTheExampleDomains) {
    static const std::regex address(R"(^(https?|mailto):(//)?([^/@]*@)?([^/:?#]+))");
    const std::set<std::string> listed = ProjectFiles();
    for (const std::string& name : listed) {
        const std::string html = Source(name);
        for (const std::string& link : Links(html)) {
            std::smatch parts;
            // Without one of these schemes the link must be exactly a listed name, so a link with
            // some other scheme fails too.
            if (!std::regex_search(link, parts, address)) {
                EXPECT_TRUE(listed.count(link)) << name << " links to " << link;
                continue;
            }
            const std::string host = parts[4];
            // The leading dot keeps out a host such as "notexample.com"; the bare domain therefore
            // needs its own comparison.
            EXPECT_TRUE(host == "example.com" || host.ends_with(".example.com") ||
                        host.ends_with(".invalid"))
                << name << " links to " << link;
        }
        // Addresses written as text count too.
        static const std::regex www(R"(www\.[A-Za-z0-9.-]+)");
        // The pattern takes dots as well, so a full stop written right after an address becomes
        // part of the host and fails the check.
        for (std::sregex_iterator it(html.begin(), html.end(), www), end; it != end; ++it) {
            const std::string host = it->str();
            EXPECT_TRUE(host.ends_with(".example.com") || host.ends_with(".invalid"))
                << name << " names " << host;
        }
    }
}

// chmcmd stores the names of the objects uncompressed in the file's directory.
TEST(HelpFileBuildTest, TheCompiledFileHoldsEveryListedTopic) {
    const std::optional<std::string> chm = testenv::ReadFile(VLN_HELP_FILE);
    ASSERT_TRUE(chm) << VLN_HELP_FILE;
    EXPECT_TRUE(chm->starts_with("ITSF"));
    for (const std::string& name : ProjectFiles()) {
        // The slash anchors the start of the name, so a longer name that merely ends in this one
        // does not count.
        EXPECT_NE(chm->find("/" + name), std::string::npos) << name;
    }
}

}  // namespace
