#include <gtest/gtest.h>

#include "plat/ClassRegistry.h"
#include "plat/ModelMapper.h"

namespace plat {
namespace {

class Author : public Model {
public:
    std::string name() const { return name_; }
    void setName(std::string v) { name_ = std::move(v); }

private:
    std::string name_;
};

class Post : public Model {
public:
    std::int64_t postId() const { return id_; }
    void setPostId(std::int64_t v) { id_ = v; }
    std::string title() const { return title_; }
    void setTitle(std::string v) { title_ = std::move(v); }
    Date created() const { return created_; }
    void setCreated(Date v) { created_ = v; }
    Value author() const { return author_; }
    void setAuthor(const Value& v) { author_ = v; }
    Value tags() const { return tags_; }
    void setTags(const Value& v) { tags_ = v; }
    Value comments() const { return comments_; }
    void setComments(const Value& v) { comments_ = v; }

private:
    std::int64_t id_ = -1;
    std::string title_ = "untitled";
    Date created_;
    Value author_, tags_, comments_;
};

class PinnedPost : public Post {
public:
    bool pinned() const { return pinned_; }
    void setPinned(bool v) { pinned_ = v; }

private:
    bool pinned_ = false;
};

void registerModels() {
    static std::once_flag once;
    std::call_once(once, [] {
        ModelMapper::registerBaseClass();
        auto& r = ClassRegistry::shared();
        r.define<Author>("TestAuthor", "Model").property("name", &Author::name, &Author::setName);
        ModelMapper::registerPropertyTable("TestAuthor", {{"name", "nick"}});
        r.define<Post>("TestPost", "Model")
            .property("postId", &Post::postId, &Post::setPostId)
            .property("title", &Post::title, &Post::setTitle)
            .property("created", &Post::created, &Post::setCreated)
            .property("author", &Post::author, &Post::setAuthor)
            .property("tags", &Post::tags, &Post::setTags)
            .property("comments", &Post::comments, &Post::setComments);
        ModelMapper::registerPropertyTable(
            "TestPost", {{"postId", "id", ValueTransformers::number()},
                         {"title", "meta.title"},
                         {"created", "created_at", ValueTransformers::dateFromMillisecondsSince1970()},
                         {"author", "author", ValueTransformers::model("TestAuthor")},
                         {"tags", "tags"},
                         {"comments", "comments", ValueTransformers::modelList("TestAuthor")}});
        r.define<PinnedPost>("TestPinnedPost", "TestPost")
            .property("pinned", &PinnedPost::pinned, &PinnedPost::setPinned);
        // The subclass reads the title from another key and adds its own property.
        ModelMapper::registerPropertyTable("TestPinnedPost",
                                           {{"title", "headline"}, {"pinned", "pinned", ValueTransformers::boolean()}});
    });
}

class ModelMapperTest : public ::testing::Test {
protected:
    void SetUp() override { registerModels(); }
};

TEST_F(ModelMapperTest, MapsKeyPathsTransformersAndNestedModels) {
    Value json = Value::dictionary(
        {{"id", "42"},
         {"meta", Value::dictionary({{"title", "Hello"}})},
         {"created_at", 1700000000250},
         {"author", Value::dictionary({{"nick", "ann"}})},
         {"tags", Value::array({"a", "b"})},
         {"comments", Value::array({Value::dictionary({{"nick", "bo"}}), Value::dictionary({{"nick", "cy"}})})},
         {"unknown", 1}});
    Error error;
    auto object = ModelMapper::modelOfClass("TestPost", json, &error);
    ASSERT_TRUE(object) << error.description();
    auto post = std::dynamic_pointer_cast<Post>(object);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->postId(), 42);
    EXPECT_EQ(post->title(), "Hello");
    EXPECT_DOUBLE_EQ(post->created().timeIntervalSince1970(), 1700000000.25);
    auto author = post->author().asObjectOf<Author>();
    ASSERT_TRUE(author);
    EXPECT_EQ(author->name(), "ann");
    EXPECT_EQ(post->tags(), Value::array({"a", "b"}));
    ASSERT_EQ(post->comments().size(), 2u);
    EXPECT_EQ(post->comments()[1].asObjectOf<Author>()->name(), "cy");
}

TEST_F(ModelMapperTest, NullsAndMissingKeysKeepDefaults) {
    auto post = std::dynamic_pointer_cast<Post>(ModelMapper::modelOfClass(
        "TestPost", Value::dictionary({{"meta", Value::null()}, {"id", Value::null()}}), nullptr));
    ASSERT_TRUE(post);
    EXPECT_EQ(post->postId(), -1);
    EXPECT_EQ(post->title(), "untitled");
}

TEST_F(ModelMapperTest, SubclassTableExtendsAndOverridesInherited) {
    Value json = Value::dictionary(
        {{"id", 7}, {"headline", "Top"}, {"meta", Value::dictionary({{"title", "ignored"}})}, {"pinned", "true"}});
    auto pinned = std::dynamic_pointer_cast<PinnedPost>(ModelMapper::modelOfClass("TestPinnedPost", json, nullptr));
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->postId(), 7);
    EXPECT_EQ(pinned->title(), "Top");
    EXPECT_TRUE(pinned->pinned());
    EXPECT_TRUE(ModelMapper::isModelClass("TestPinnedPost"));
    EXPECT_FALSE(ModelMapper::isModelClass("NoSuchClass"));
}

TEST_F(ModelMapperTest, ErrorsCarryDomainAndCode) {
    struct Case {
        const char* name;
        std::string className;
        Value json;
        long code;
    };
    const Case cases[] = {
        {"text instead of dictionary", "TestPost", Value("x"), ModelMapperErrorInvalidJSONDictionary},
        {"array instead of dictionary", "TestPost", Value::array({}), ModelMapperErrorInvalidJSONDictionary},
        {"unknown class", "NoSuchModel", Value::dictionary({}), ModelMapperErrorUnknownClass},
        {"transformer refuses", "TestPost", Value::dictionary({{"created_at", "soon"}}), ModelMapperErrorInvalidValue},
        {"nested model refuses", "TestPost", Value::dictionary({{"author", 3}}), ModelMapperErrorInvalidJSONDictionary},
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_FALSE(ModelMapper::modelOfClass(c.className, c.json, &error)) << c.name;
        EXPECT_EQ(error.domain(), kModelMapperErrorDomain) << c.name;
        EXPECT_EQ(error.code(), c.code) << c.name;
    }
    Error error;
    EXPECT_FALSE(ModelMapper::modelsOfClass("TestPost", Value::dictionary({}), &error));
    EXPECT_EQ(error.code(), ModelMapperErrorInvalidJSONArray);
    EXPECT_FALSE(ModelMapper::modelsOfClass("TestPost", Value::array({Value::dictionary({}), Value(1)}), &error));
    EXPECT_EQ(error.code(), ModelMapperErrorInvalidJSONDictionary);
}

TEST_F(ModelMapperTest, ModelsWriteBackToTheSameJSON) {
    Value json = Value::dictionary({{"id", 5},
                                    {"meta", Value::dictionary({{"title", "T"}})},
                                    {"created_at", 1000},
                                    {"author", Value::dictionary({{"nick", "z"}})},
                                    {"tags", Value::array({"x"})},
                                    {"comments", Value::array({})}});
    auto post = ModelMapper::modelOfClass("TestPost", json, nullptr);
    ASSERT_TRUE(post);
    Error error;
    EXPECT_EQ(ModelMapper::JSONDictionaryFromModel(*post, &error), json) << error.description();
}

TEST(ValueTransformersTest, DatesFromTextAndNumbers) {
    struct Case {
        ValueTransformerPtr transformer;
        Value input;
        double expected;
    };
    const Case cases[] = {
        {ValueTransformers::dateFromISO8601(), Value("2026-01-31T08:15:00Z"), 1769847300},
        {ValueTransformers::dateFromISO8601(), Value("2026-01-31T16:15:00.5+08:00"), 1769847300.5},
        {ValueTransformers::dateFromISO8601(), Value("2026-01-31T03:15:00-0500"), 1769847300},
        {ValueTransformers::dateFromISO8601(), Value("2026-01-31"), 1769817600},
        {ValueTransformers::dateFromSecondsSince1970(), Value("1769847300"), 1769847300},
        {ValueTransformers::dateFromSecondsSince1970(), Value(1.5), 1.5},
    };
    for (const auto& c : cases) {
        auto r = c.transformer->transformedValue(c.input);
        ASSERT_TRUE(r.ok()) << c.input.description();
        EXPECT_DOUBLE_EQ(r->asDate().timeIntervalSince1970(), c.expected) << c.input.description();
    }
    for (const char* bad : {"2026-13-01", "yesterday", "2026-01-31T25:00:00Z", "2026-01-31T08:15:00Q",
                            "2026-01-31T08:15:-1e300Z", "2026-01-31T08:15:nanZ", "2026-01-31T08:15:0x1p5Z",
                            "2026-01-31T08:15:5Z", "2026-01-31T08:15:05.Z", "-999-01-01", "0000-01-01"}) {
        EXPECT_FALSE(ValueTransformers::dateFromISO8601()->transformedValue(Value(bad)).ok()) << bad;
    }
    auto back = ValueTransformers::dateFromISO8601()->reverseTransformedValue(
        Value(Date::dateWithTimeIntervalSince1970(1769847300.25)));
    EXPECT_EQ(back.valueOr(Value()), Value("2026-01-31T08:15:00.250Z"));
    // Dates the text form cannot carry are refused rather than written as a year the reader refuses.
    for (double seconds : {1e300, -1e300, Date::kEndOfFourDigitYears - 0.0001, Date::kFirstFourDigitYear - 1}) {
        EXPECT_FALSE(ValueTransformers::dateFromISO8601()
                         ->reverseTransformedValue(Value(Date::dateWithTimeIntervalSince1970(seconds)))
                         .ok())
            << seconds;
    }
    auto last = ValueTransformers::dateFromISO8601()->reverseTransformedValue(
        Value(Date::dateWithTimeIntervalSince1970(Date::kEndOfFourDigitYears - 1)));
    EXPECT_EQ(last.valueOr(Value()), Value("9999-12-31T23:59:59.000Z"));
    EXPECT_TRUE(ValueTransformers::dateFromISO8601()->transformedValue(last.valueOr(Value())).ok());
}

TEST(ValueTransformersTest, NumbersBooleansAndText) {
    EXPECT_EQ(ValueTransformers::number()->transformedValue(Value("12")).valueOr(Value()), Value(12));
    EXPECT_TRUE(ValueTransformers::number()->transformedValue(Value("1.5")).valueOr(Value()).isDouble());
    EXPECT_FALSE(ValueTransformers::number()->transformedValue(Value("12abc")).ok());
    EXPECT_EQ(ValueTransformers::boolean()->transformedValue(Value(0)).valueOr(Value()), Value(false));
    EXPECT_FALSE(ValueTransformers::boolean()->transformedValue(Value("maybe")).ok());
    EXPECT_EQ(ValueTransformers::string()->transformedValue(Value(7)).valueOr(Value()), Value("7"));
}

}  // namespace
}  // namespace plat
