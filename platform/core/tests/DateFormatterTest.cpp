#include "plat/DateFormatter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plat/Calendar.h"
#include "plat/Clock.h"

namespace plat {
namespace {

// 2024-01-02T03:04:05.123Z
constexpr double kSample = 1704164645.123;

TimeZone zone(std::string_view name) {
    auto z = TimeZone::timeZoneWithName(name);
    EXPECT_TRUE(z) << name;
    return z ? *z : TimeZone::utc();
}

// Restores the process defaults that a test changes.
class DateFormatterTest : public ::testing::Test {
protected:
    void TearDown() override {
        TimeZone::resetDefaultTimeZone();
        Locale::resetCurrentLocale();
        Clock::useReal();
    }
};

TEST_F(DateFormatterTest, FormatsFixedPatterns) {
    const Locale posix("en_US_POSIX");
    struct Case {
        const char* pattern;
        const char* zone;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss:SSS", "Asia/Shanghai", "2024-01-02 11:04:05:123"},
        {"yyyy-MM-dd'T'HH:mm:ssZ", "Asia/Shanghai", "2024-01-02T11:04:05+0800"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "Asia/Shanghai", "2024-01-02T11:04:05.123+08:00"},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", "UTC", "2024-01-02T03:04:05.123Z"},
        {"EEE, dd MMM yyyy HH:mm:ss zzz", "GMT", "Tue, 02 Jan 2024 03:04:05 GMT"},
        {"yyyyMMdd", "America/New_York", "20240101"},
        {"h:mm a", "America/New_York", "10:04 PM"},
    };
    for (const auto& c : cases) {
        const DateFormatter f(c.pattern, zone(c.zone), posix);
        EXPECT_EQ(f.stringFromDate(Date(kSample)), c.expected) << c.pattern << " " << c.zone;
    }
    const DateFormatter chinese("yyyy年M月d日 EEEE", zone("Asia/Shanghai"), Locale("zh_CN"));
    EXPECT_EQ(chinese.stringFromDate(Date(kSample)), "2024年1月2日 星期二");
}

TEST_F(DateFormatterTest, ParsesStrictlyUnlessLenient) {
    DateFormatter f("yyyy-MM-dd HH:mm:ss:SSS", zone("Asia/Shanghai"), Locale("en_US_POSIX"));
    auto d = f.dateFromString("2024-01-02 11:04:05:123");
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->timeIntervalSince1970(), kSample, 1e-6);
    for (const char* bad : {"2024-02-30 00:00:00:000", "2024-01-02 11:04:05:123 tail", "2024-01-02", "", "garbage"}) {
        EXPECT_EQ(f.dateFromString(bad), std::nullopt) << bad;
    }
    f.setLenient(true);
    EXPECT_TRUE(f.isLenient());
    EXPECT_EQ(f.dateFromString("2024-02-30 00:00:00:000"), f.dateFromString("2024-03-01 00:00:00:000"));

    // Fields the pattern lacks come from 1970-01-01 in the formatter's zone.
    const DateFormatter timeOnly("HH:mm", TimeZone::utc(), Locale("en_US_POSIX"));
    EXPECT_EQ(timeOnly.dateFromString("01:30"), Date(5400));

    // Every formatted text reads back to the same instant (to the millisecond).
    const DateFormatter iso = DateFormatter::ISO8601Formatter();
    for (double t : {0.0, -86400.5, 951782400.0, kSample, 4102444800.999}) {
        const auto back = iso.dateFromString(iso.stringFromDate(Date(t)));
        ASSERT_TRUE(back) << t;
        EXPECT_NEAR(back->timeIntervalSince1970(), t, 1e-3);
    }
}

TEST_F(DateFormatterTest, TakesDefaultsWhenMadeAndCopiesAreIndependent) {
    TimeZone::setDefaultTimeZone(zone("Asia/Tokyo"));
    const DateFormatter iso = DateFormatter::ISO8601Formatter();
    EXPECT_EQ(iso.timeZone().name(), "Asia/Tokyo");
    EXPECT_EQ(iso.locale().localeIdentifier(), "en_US_POSIX");
    EXPECT_EQ(iso.dateFormat(), "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ");
    EXPECT_EQ(iso.stringFromDate(Date(kSample)), "2024-01-02T12:04:05.123+09:00");
    TimeZone::setDefaultTimeZone(TimeZone::utc());
    EXPECT_EQ(iso.stringFromDate(Date(kSample)), "2024-01-02T12:04:05.123+09:00");  // kept its zone

    DateFormatter copy = iso;
    copy.setDateFormat("yyyy");
    copy.setTimeZone(TimeZone::timeZoneForSecondsFromGMT(-5 * 3600));
    EXPECT_EQ(copy.stringFromDate(Date(kSample)), "2024");
    EXPECT_EQ(iso.stringFromDate(Date(kSample)), "2024-01-02T12:04:05.123+09:00");

    Locale::setCurrentLocale(Locale("zh_CN"));
    const DateFormatter month("MMMM", TimeZone::utc(), Locale::currentLocale());
    EXPECT_EQ(month.stringFromDate(Date(kSample)), "一月");
    EXPECT_EQ(DateFormatter("").stringFromDate(Date(kSample)), "");
}

TEST_F(DateFormatterTest, OneFormatterServesManyThreads) {
    const DateFormatter f("yyyy-MM-dd HH:mm:ss", TimeZone::utc(), Locale("en_US_POSIX"));
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const Date d(86400.0 * (t * 200 + i));
                if (f.dateFromString(f.stringFromDate(d)) == d) ++good;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(good.load(), 800);
}

TEST_F(DateFormatterTest, TimeZonesAndLocales) {
    EXPECT_EQ(TimeZone::timeZoneWithName("Mars/Olympus"), std::nullopt);
    const TimeZone ny = zone("America/New_York");
    EXPECT_EQ(ny.secondsFromGMT(Date(kSample)), -5 * 3600);
    EXPECT_FALSE(ny.isDaylightSavingTime(Date(kSample)));
    EXPECT_EQ(ny.secondsFromGMT(Date(kSample + 180 * 86400)), -4 * 3600);
    EXPECT_TRUE(ny.isDaylightSavingTime(Date(kSample + 180 * 86400)));
    EXPECT_EQ(ny.abbreviation(Date(kSample)), "EST");
    EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(8 * 3600).name(), "GMT+0800");
    EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(-(5 * 3600 + 1800)).name(), "GMT-0530");
    EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(-(5 * 3600 + 1800)).secondsFromGMT(Date()), -(5 * 3600 + 1800));
    EXPECT_EQ(TimeZone::timeZoneForSecondsFromGMT(0).name(), "GMT");
    EXPECT_EQ(TimeZone::utc().secondsFromGMT(Date(kSample)), 0);

    TimeZone::setDefaultTimeZone(ny);
    EXPECT_EQ(TimeZone::defaultTimeZone(), ny);
    TimeZone::resetDefaultTimeZone();
    EXPECT_EQ(TimeZone::defaultTimeZone(), TimeZone::systemTimeZone());

    struct LocaleCase {
        const char* id;
        const char* language;
        const char* country;
        const char* script;
    };
    const LocaleCase locales[] = {
        {"en_US_POSIX", "en", "US", ""},    {"zh_Hans_CN", "zh", "CN", "Hans"},
        {"zh-Hans-CN", "zh", "CN", "Hans"}, {"th", "th", "", ""},
        {"id_ID", "id", "ID", ""},
    };
    for (const auto& c : locales) {
        const Locale l(c.id);
        EXPECT_EQ(l.localeIdentifier(), c.id);
        EXPECT_EQ(l.languageCode(), c.language) << c.id;
        EXPECT_EQ(l.countryCode(), c.country) << c.id;
        EXPECT_EQ(l.scriptCode(), c.script) << c.id;
    }
}

TEST_F(DateFormatterTest, CalendarComponentsAndArithmetic) {
    const Calendar shanghai(zone("Asia/Shanghai"), Locale("en_US"));
    const DateComponents c = shanghai.components(Calendar::kAllUnits, Date(kSample));
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 2);
    EXPECT_EQ(c.hour, 11);
    EXPECT_EQ(c.minute, 4);
    EXPECT_EQ(c.second, 5);
    EXPECT_NEAR(*c.nanosecond, 123000000, 1000);
    EXPECT_EQ(c.weekday, 3);  // Tuesday
    EXPECT_EQ(c.era, 1);
    EXPECT_EQ(shanghai.component(Calendar::Hour, Date(kSample)), 11);
    EXPECT_EQ(shanghai.components(Calendar::Year | Calendar::Day, Date(kSample)),
              (DateComponents{.year = 2024, .day = 2}));

    DateComponents parts;
    parts.year = 2024;
    parts.month = 13;  // rolls into the next year
    parts.day = 1;
    parts.hour = 8;
    EXPECT_EQ(shanghai.dateFromComponents(parts), Date(1735689600));  // 2025-01-01T00:00:00Z

    // Adding a month clips to the end of a shorter month.
    EXPECT_EQ(shanghai.dateByAddingUnit(Calendar::Month, 1, Date(1706666400)), Date(1709172000));
    EXPECT_EQ(shanghai.dateByAddingUnit(Calendar::Hour, -3, Date(kSample)), Date(kSample - 3 * 3600));

    // A day across a daylight-saving change keeps the wall-clock time.
    const Calendar ny(zone("America/New_York"), Locale("en_US"));
    EXPECT_EQ(ny.dateByAddingUnit(Calendar::Day, 1, Date(1710003600)), Date(1710086400));  // 23 hours
    EXPECT_EQ(ny.dateByAddingUnit(Calendar::Day, 1, Date(1730563200)), Date(1730653200));  // 25 hours
    EXPECT_EQ(ny.dateByAddingUnit(Calendar::Day, -1, Date(1730653200)), Date(1730563200));
    DateComponents weekAndDay;
    weekAndDay.weekOfYear = 1;
    weekAndDay.day = 1;
    EXPECT_EQ(ny.dateByAddingComponents(weekAndDay, Date(1710003600)), Date(1710003600 + 8 * 86400 - 3600));

    // Start of day: midnight, or the first moment after a skipped midnight.
    EXPECT_EQ(shanghai.startOfDayForDate(Date(kSample)), Date(1704124800));  // 2024-01-02T00:00+08:00
    const Calendar saoPaulo(zone("America/Sao_Paulo"), Locale("pt_BR"));
    EXPECT_EQ(saoPaulo.startOfDayForDate(Date(1541340000)), Date(1541300400));  // 01:00 on 2018-11-04
}

TEST_F(DateFormatterTest, WeeksFollowTheLocale) {
    const Date newYear2021(1609502400);  // Friday 2021-01-01 12:00 UTC
    const Calendar us(TimeZone::utc(), Locale("en_US"));
    const Calendar de(TimeZone::utc(), Locale("de_DE"));
    EXPECT_EQ(us.firstWeekday(), 1);
    EXPECT_EQ(de.firstWeekday(), 2);
    EXPECT_EQ(de.minimumDaysInFirstWeek(), 4);
    const unsigned units = Calendar::WeekOfYear | Calendar::YearForWeekOfYear;
    EXPECT_EQ(us.components(units, newYear2021), (DateComponents{.weekOfYear = 1, .yearForWeekOfYear = 2021}));
    EXPECT_EQ(de.components(units, newYear2021), (DateComponents{.weekOfYear = 53, .yearForWeekOfYear = 2020}));
}

TEST_F(DateFormatterTest, AutoupdatingCalendarFollowsTheDefaults) {
    const Calendar current = Calendar::autoupdatingCurrentCalendar();
    const Calendar snapshot = [] {
        TimeZone::setDefaultTimeZone(TimeZone::utc());
        return Calendar::currentCalendar();
    }();
    EXPECT_EQ(current.component(Calendar::Hour, Date(kSample)), 3);
    TimeZone::setDefaultTimeZone(zone("Asia/Shanghai"));
    EXPECT_EQ(current.component(Calendar::Hour, Date(kSample)), 11);
    EXPECT_EQ(current.timeZone().name(), "Asia/Shanghai");
    EXPECT_EQ(snapshot.component(Calendar::Hour, Date(kSample)), 3);
    EXPECT_EQ(snapshot.timeZone().name(), "UTC");

    Clock::useVirtual(kSample);
    EXPECT_TRUE(current.isDateInToday(Date(1704124800)));       // 00:00 Shanghai
    EXPECT_FALSE(current.isDateInToday(Date(1704124800 - 1)));  // the day before
    EXPECT_TRUE(current.isDateInSameDayAsDate(Date(kSample), Date(1704124800 + 86399)));
}

}  // namespace
}  // namespace plat
