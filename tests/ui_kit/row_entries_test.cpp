#include "ui/kit/row_entries.h"

#include "store/port_store_test_access.h"
#include "store/store_fixture.h"
#include "ui_kit/kit_ports.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::makePort;

const std::string kProject = "/home/dev/shop";

struct Rows : ::testing::Test {
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();

    void probed(const ListeningPort& port, Health health) {
        PortStoreTestAccess::mutate(store->health, [&](auto& all) { all[port.id()] = health; });
    }

    // (group title, [(id, otherPorts)]) per section, for compact expectations.
    using Shape =
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::vector<int64_t>>>>>;
    Shape shape(const std::vector<ListeningPort>& ports) {
        Shape out;
        for (const auto& section : portSections(ports, *store)) {
            auto& rows =
                out.emplace_back(std::string(section.group.rawValue()), Shape::value_type::second_type{})
                    .second;
            for (const auto& row : section.rows) {
                EXPECT_EQ(row.isWeb, section.group == PortGroup::web) << row.id().text();
                rows.emplace_back(row.id().text(), row.otherPorts);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(Rows, GroupRule) {
    const auto devServer = makePort({.command = "node", .port = 3000, .cwd = kProject});
    const auto service = makePort({.command = "caddy", .port = 2019, .service = "org.example.caddy"});
    const auto container =
        makePort({.command = "docker-proxy", .port = 5432, .container = "db · postgres:16"});
    const auto database = makePort({.command = "postgres", .port = 5433, .cwd = kProject});
    const auto plain = makePort({.command = "sshd", .port = 2222, .cwd = kProject});
    struct Case {
        const char* label;
        ListeningPort port;
        std::optional<Health> health;
        PortGroup expected;
    } cases[] = {
        {"dev server, not probed yet", devServer, std::nullopt, PortGroup::web},
        {"dev server, no response", devServer, Health::noResponse(), PortGroup::web},
        {"dev server, not HTTP", devServer, Health::unknown(), PortGroup::other},
        {"service answering HTTP 200", service, Health::responding(200), PortGroup::web},
        {"service answering HTTP 500", service, Health::serverError(500), PortGroup::web},
        {"service, not HTTP", service, Health::unknown(), PortGroup::services},
        {"container on a database port", container, std::nullopt, PortGroup::services},
        {"database by tool style", database, std::nullopt, PortGroup::services},
        {"neither", plain, Health::unknown(), PortGroup::other},
    };
    for (const auto& c : cases) {
        PortStoreTestAccess::set(store->health, {});
        if (c.health) probed(c.port, *c.health);
        EXPECT_EQ(portGroup(c.port, *store), c.expected) << c.label;
    }
}

TEST_F(Rows, SectionsMergeEachProcessWithinItsGroup) {
    EXPECT_TRUE(portSections(std::vector<ListeningPort>{}, *store).empty());

    const auto a3000 = makePort({.command = "node", .port = 3000, .pid = 10, .cwd = kProject});
    const auto a3001 = makePort({.command = "node", .port = 3001, .pid = 10, .cwd = kProject});
    const auto a3002 = makePort({.command = "node", .port = 3002, .pid = 10, .cwd = kProject});
    const auto b3000 = makePort({.command = "node", .port = 3000, .pid = 11, .cwd = kProject});
    const auto redis = makePort({.command = "redis-server", .port = 6379, .pid = 12, .cwd = kProject});
    const auto sshd = makePort({.command = "sshd", .port = 22, .pid = 13, .cwd = kProject});
    probed(a3002, Health::unknown()); // the same process, but not HTTP on this port
    probed(sshd, Health::unknown());

    // Input order within a group is kept; sections come out web, services, other.
    EXPECT_EQ(shape({sshd, a3000, redis, a3001, b3000, a3002}),
              (Shape{{"Web", {{"10:3000", {3001}}, {"11:3000", {}}}},
                     {"Databases & Services", {{"12:6379", {}}}},
                     {"Other", {{"13:22", {}}, {"10:3002", {}}}}}));
    EXPECT_EQ(shape({sshd}), (Shape{{"Other", {{"13:22", {}}}}}));
}

// Sections worked out before lend their records: a record read the same keeps its section, one
// read differently under the same id is placed anew, and health still moves a row into Web.
TEST_F(Rows, EarlierSectionsPlaceOnlyRecordsReadTheSame) {
    const auto sshd = makePort({.command = "sshd", .port = 2222, .pid = 13, .cwd = kProject});
    auto postgres = sshd;
    postgres.command = "postgres";
    probed(sshd, Health::unknown());
    const auto sections = [&](const ListeningPort& port, std::vector<PortSection> earlier) {
        return portSections(std::vector<const ListeningPort*>{&port}, *store, std::move(earlier));
    };
    auto first = sections(sshd, {});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].group, PortGroup::other);
    EXPECT_EQ(sections(sshd, first)[0].group, PortGroup::other);
    EXPECT_EQ(sections(postgres, sections(sshd, {}))[0].group, PortGroup::services);
    probed(sshd, Health::responding(200));
    EXPECT_EQ(sections(sshd, first)[0].group, PortGroup::web);
}

TEST(PortGroup, RawValues) {
    for (auto group : PortGroup::allCases())
        EXPECT_EQ(PortGroup::fromRawValue(group.rawValue()), group);
    EXPECT_EQ(PortGroup(PortGroup::services).rawValue(), "Databases & Services");
    EXPECT_EQ(PortGroup::fromRawValue("web"), std::nullopt);
    EXPECT_EQ(PortGroup::fromRawValue("Services"), std::nullopt);
}

} // namespace quaymark
