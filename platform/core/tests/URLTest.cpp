#include "plat/URL.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PythonPeer.h"
#include "plat/URLCharacterSet.h"

namespace plat {
namespace {

URL url(std::string_view text) {
    auto u = URL::URLWithString(text);
    EXPECT_TRUE(u.has_value()) << text;
    return u ? *u : *URL::URLWithString("invalid:");
}

TEST(URLTest, ParsesEveryPart) {
    struct Case {
        const char* text;
        std::optional<std::string> scheme, user, password, host;
        std::optional<int> port;
        std::string path;
        std::optional<std::string> query, fragment;
    };
    const Case cases[] = {
        {"https://user:pa%20ss@Example.com:8080/a/b%20c/?q=1&r=%E4%B8%AD#frag", "https", "user", "pa ss", "Example.com",
         8080, "/a/b c", "q=1&r=%E4%B8%AD", "frag"},
        {"http://[::1]:80/x", "http", {}, {}, "::1", 80, "/x", {}, {}},
        {"file:///tmp/a%20b.txt", "file", {}, {}, {}, {}, "/tmp/a b.txt", {}, {}},
        {"mailto:someone@example.com", "mailto", {}, {}, {}, {}, "someone@example.com", {}, {}},
        {"cmp://page", "cmp", {}, {}, "page", {}, "", {}, {}},
        {"relative/path?x", {}, {}, {}, {}, {}, "relative/path", "x", {}},
        {"http://h?", "http", {}, {}, "h", {}, "", "", {}},
        {"http://h:/p#", "http", {}, {}, "h", {}, "/p", {}, ""},
        {"//host/only", {}, {}, {}, "host", {}, "/only", {}, {}},
        {"#frag", {}, {}, {}, {}, {}, "", {}, "frag"},
        {"localhost:8080", "localhost", {}, {}, {}, {}, "8080", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const URL u = url(c.text);
        EXPECT_EQ(u.absoluteString(), c.text);
        EXPECT_EQ(u.scheme(), c.scheme);
        EXPECT_EQ(u.user(), c.user);
        EXPECT_EQ(u.password(), c.password);
        EXPECT_EQ(u.host(), c.host);
        EXPECT_EQ(u.port(), c.port);
        EXPECT_EQ(u.path(), c.path);
        EXPECT_EQ(u.query(), c.query);
        EXPECT_EQ(u.fragment(), c.fragment);
    }
}

TEST(URLTest, RefusesInvalidText) {
    const char* cases[] = {
        "",
        "http://exa mple.com",
        "http://h/a b",
        " http://h/",
        "http://h/<x>",
        "http://h/\"q\"",
        "http://h/%zz",
        "http://h/%4",
        "http://h/a%",
        "http://h:99999/",
        "http://h:12a/",
        "http://h:-1/",
        "http://h/#a#b",
        "http://[::1/",
        "http://[::1]x/",
        "http://h/中",
        "http://h/a|b",
        "http://h/a{b}",
        "http://h/?a[]=1",
        "http://h/a\\b",
        "http://h/^",
        "http://h/`",
        "http://a@b@c/",
        "http://h/\n",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(URL::URLWithString(text).has_value()) << text;
    }
}

TEST(URLTest, ResolvesReferencesAsRFC3986Says) {
    // The reference resolution examples of RFC 3986, section 5.4.
    const URL base = url("http://a/b/c/d;p?q");
    const std::pair<const char*, const char*> cases[] = {
        {"g:h", "g:h"},
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g"},
        {"?y", "http://a/b/c/d;p?y"},
        {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"g#s", "http://a/b/c/g#s"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"},
        {"g;x?y#s", "http://a/b/c/g;x?y#s"},
        {"", "http://a/b/c/d;p?q"},
        {".", "http://a/b/c/"},
        {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},
        {"../", "http://a/b/"},
        {"../g", "http://a/b/g"},
        {"../..", "http://a/"},
        {"../../", "http://a/"},
        {"../../g", "http://a/g"},
        // Abnormal examples (5.4.2).
        {"../../../g", "http://a/g"},
        {"../../../../g", "http://a/g"},
        {"/./g", "http://a/g"},
        {"/../g", "http://a/g"},
        {"g.", "http://a/b/c/g."},
        {".g", "http://a/b/c/.g"},
        {"g..", "http://a/b/c/g.."},
        {"..g", "http://a/b/c/..g"},
        {"./../g", "http://a/b/g"},
        {"./g/.", "http://a/b/c/g/"},
        {"g/./h", "http://a/b/c/g/h"},
        {"g/../h", "http://a/b/c/h"},
        {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {"g;x=1/../y", "http://a/b/c/y"},
        {"g?y/./x", "http://a/b/c/g?y/./x"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
        {"http:g", "http:g"},
    };
    for (const auto& [reference, expected] : cases) {
        auto u = URL::URLWithString(reference, base);
        ASSERT_TRUE(u.has_value()) << reference;
        EXPECT_EQ(u->absoluteString(), expected) << reference;
        EXPECT_EQ(u->relativeString(), reference);
        ASSERT_TRUE(u->baseURL());
        EXPECT_EQ(u->baseURL()->absoluteString(), base.absoluteString());
    }
    EXPECT_EQ(URL::URLWithString("page", url("http://h"))->absoluteString(), "http://h/page");
    EXPECT_EQ(URL::URLWithString("a b", base), std::nullopt);
    // Getters answer for the resolved URL.
    const URL resolved = *URL::URLWithString("../x%20y?k=v", base);
    EXPECT_EQ(resolved.host(), "a");
    EXPECT_EQ(resolved.path(), "/b/x y");
    EXPECT_EQ(resolved.query(), "k=v");
    EXPECT_EQ(resolved.absoluteURL().baseURL(), nullptr);
}

TEST(URLTest, PathComponentsAndExtensions) {
    struct Case {
        const char* text;
        std::vector<std::string> components;
        std::string last, extension;
    };
    const Case cases[] = {
        {"http://h/a/b%20c.tar.gz", {"/", "a", "b c.tar.gz"}, "b c.tar.gz", "gz"},
        {"http://h/a/b/", {"/", "a", "b"}, "b", ""},
        {"http://h/", {"/"}, "/", ""},
        {"http://h", {}, "", ""},
        {"file:///home/u/.profile", {"/", "home", "u", ".profile"}, ".profile", ""},
        {"rel/x.json?q=1", {"rel", "x.json"}, "x.json", "json"},
        {"http://h/dir.d/file", {"/", "dir.d", "file"}, "file", ""},
    };
    for (const auto& c : cases) {
        const URL u = url(c.text);
        EXPECT_EQ(u.pathComponents(), c.components) << c.text;
        EXPECT_EQ(u.lastPathComponent(), c.last) << c.text;
        EXPECT_EQ(u.pathExtension(), c.extension) << c.text;
    }
}

TEST(URLTest, BuildsNewURLsFromOldOnes) {
    const std::pair<URL, const char*> cases[] = {
        {url("http://h/a?q=1#f").URLByAppendingPathComponent("b c"), "http://h/a/b%20c?q=1#f"},
        {url("http://h/a/").URLByAppendingPathComponent("b/c"), "http://h/a/b/c"},
        {url("http://h").URLByAppendingPathComponent("b"), "http://h/b"},
        {url("http://h/a").URLByAppendingPathComponent("d", true), "http://h/a/d/"},
        {url("http://h/a").URLByAppendingPathComponent("中?#"), "http://h/a/%E4%B8%AD%3F%23"},
        {url("http://h/a/b").URLByDeletingLastPathComponent(), "http://h/a/"},
        {url("http://h/a/b/").URLByDeletingLastPathComponent(), "http://h/a/"},
        {url("http://h/a").URLByDeletingLastPathComponent(), "http://h/"},
        {url("http://h/").URLByDeletingLastPathComponent(), "http://h/"},
        {url("http://h/a/b").URLByAppendingPathExtension("json"), "http://h/a/b.json"},
        {url("http://h/a/b/").URLByAppendingPathExtension("d"), "http://h/a/b.d/"},
        {url("http://h/a/b.tar.gz?x").URLByDeletingPathExtension(), "http://h/a/b.tar?x"},
        {url("http://h/.hidden").URLByDeletingPathExtension(), "http://h/.hidden"},
        {url("http://h/a/./b/../c").standardizedURL(), "http://h/a/c"},
    };
    for (const auto& [u, expected] : cases) EXPECT_EQ(u.absoluteString(), expected);
    EXPECT_TRUE(url("http://h/a/").hasDirectoryPath());
    EXPECT_FALSE(url("http://h/a").hasDirectoryPath());
}

TEST(URLTest, FileURLs) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.path() / "sub dir");
    const std::string root = folder.path().string();

    const URL file = URL::fileURLWithPath("/tmp/a b/c#1.txt");
    EXPECT_EQ(file.absoluteString(), "file:///tmp/a%20b/c%231.txt");
    EXPECT_TRUE(file.isFileURL());
    EXPECT_EQ(file.path(), "/tmp/a b/c#1.txt");
    EXPECT_EQ(file.pathExtension(), "txt");
    EXPECT_EQ(file.host(), std::nullopt);
    EXPECT_TRUE(url("FILE:///x").isFileURL());
    EXPECT_FALSE(url("http://h/x").isFileURL());

    // Folders that exist get a trailing slash; the flag form decides by itself.
    EXPECT_TRUE(URL::fileURLWithPath(root + "/sub dir").hasDirectoryPath());
    EXPECT_FALSE(URL::fileURLWithPath(root + "/missing").hasDirectoryPath());
    EXPECT_TRUE(URL::fileURLWithPath(root + "/missing", true).hasDirectoryPath());
    EXPECT_FALSE(URL::fileURLWithPath(root + "/sub dir", false).hasDirectoryPath());
    const URL base = URL::fileURLWithPath(root);
    EXPECT_TRUE(base.URLByAppendingPathComponent("sub dir").hasDirectoryPath());
    EXPECT_FALSE(base.URLByAppendingPathComponent("other").hasDirectoryPath());
    EXPECT_EQ(base.URLByAppendingPathComponent("sub dir").path(), root + "/sub dir");

    // A relative path is taken from the working folder.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const URL relative = URL::fileURLWithPath("notes.txt");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(relative.path(), std::filesystem::canonical(folder.path()).string() + "/notes.txt");
}

TEST(URLTest, ComponentsBuildAndSplitQueries) {
    URLComponents c;
    EXPECT_TRUE(c.setScheme("https"));
    c.setHost("example.com");
    c.setPath("/search results/中");
    c.setQueryItems(std::vector<URLQueryItem>{
        {"q", "a b&c=d+e"}, {"lang", "中文"}, {"flag", std::nullopt}, {"empty", ""}, {"k=y", "1"}});
    c.setFragment("top part");
    const auto text = c.string();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "https://example.com/search%20results/%E4%B8%AD"
              "?q=a%20b%26c=d%2Be&lang=%E4%B8%AD%E6%96%87&flag&empty=&k%3Dy=1#top%20part");
    auto back = URLComponents::componentsWithURL(*c.url());
    EXPECT_EQ(back.queryItems(), c.queryItems());
    EXPECT_EQ(back.path(), "/search results/中");
    EXPECT_EQ(back.fragment(), "top part");

    auto parsed = URLComponents::componentsWithString("http://h/p?a=1&a=2&b&=v&c=x%3Dy+z&");
    ASSERT_TRUE(parsed);
    const std::vector<URLQueryItem> expected{{"a", "1"}, {"a", "2"},     {"b", std::nullopt},
                                             {"", "v"},  {"c", "x=y+z"}, {"", std::nullopt}};
    EXPECT_EQ(parsed->queryItems(), expected);
    EXPECT_EQ(URLComponents::componentsWithString("http://h/")->queryItems(), std::nullopt);

    // Setters of encoded parts refuse what those parts cannot hold.
    URLComponents d;
    EXPECT_FALSE(d.setScheme("1http"));
    EXPECT_FALSE(d.setPort(70000));
    EXPECT_FALSE(d.setPercentEncodedPath("/a b"));
    EXPECT_FALSE(d.setPercentEncodedQuery("a=%G1"));
    EXPECT_FALSE(d.setPercentEncodedHost("a/b"));
    EXPECT_TRUE(d.setPercentEncodedHost("[fe80::1]"));
    EXPECT_TRUE(d.setPort(8443));
    d.setUser("me@home");
    d.setPassword("p:w");
    EXPECT_TRUE(d.setScheme("https"));
    EXPECT_EQ(d.string(), "https://me%40home:p%3Aw@[fe80::1]:8443");
    EXPECT_EQ(d.url()->host(), "fe80::1");
    EXPECT_EQ(d.url()->user(), "me@home");
    EXPECT_EQ(d.url()->password(), "p:w");

    // Parts that cannot form a URL.
    URLComponents e;
    e.setHost("h");
    e.setPath("relative");
    EXPECT_EQ(e.string(), std::nullopt);
    URLComponents f;
    f.setPath("//not-a-host");
    EXPECT_EQ(f.string(), std::nullopt);
}

TEST(URLTest, PercentEncodingWithCharacterSets) {
    const std::string punctuation = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~中";
    struct Case {
        const URLCharacterSet& set;
        const char* expected;
    };
    const Case cases[] = {
        {URLCharacterSet::queryAllowed(), "%20!%22%23$%25&'()*+,-./:;%3C=%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~%E4%B8%AD"},
        {URLCharacterSet::fragmentAllowed(), "%20!%22%23$%25&'()*+,-./:;%3C=%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~%E4%B8%AD"},
        {URLCharacterSet::pathAllowed(), "%20!%22%23$%25&'()*+,-./:%3B%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~%E4%B8%AD"},
        {URLCharacterSet::hostAllowed(), "%20!%22%23$%25&'()*+,-.%2F:;%3C=%3E%3F%40[%5C]%5E_%60%7B%7C%7D~%E4%B8%AD"},
        {URLCharacterSet::userAllowed(),
         "%20!%22%23$%25&'()*+,-.%2F%3A;%3C=%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~%E4%B8%AD"},
        {URLCharacterSet::passwordAllowed(),
         "%20!%22%23$%25&'()*+,-.%2F%3A;%3C=%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~%E4%B8%AD"},
        {URLCharacterSet::unreserved(),
         "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~%E4%B8%AD"},
    };
    for (const auto& c : cases) {
        const std::string encoded = stringByAddingPercentEncoding(punctuation, c.set);
        EXPECT_EQ(encoded, c.expected);
        EXPECT_EQ(stringByRemovingPercentEncoding(encoded), punctuation);
    }
    const URLCharacterSet custom = URLCharacterSet::alphanumerics().adding("-_").removing("Z");
    EXPECT_EQ(stringByAddingPercentEncoding("aZ-_.", custom), "a%5A-_%2E");

    EXPECT_EQ(stringByRemovingPercentEncoding("%e4%b8%ad+%20"), "中+ ");
    for (const char* bad : {"%", "%4", "%zz", "a%G0", "%FF", "%C3%28"}) {
        EXPECT_EQ(stringByRemovingPercentEncoding(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace plat
