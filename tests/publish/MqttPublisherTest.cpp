#include "board/BoardTexts.h"
#include "publish/MqttPublisher.h"
#include "publish/RestartablePublisher.h"
#include "support/MqttAnnouncements.h"
#include "support/MqttBroker.h"
#include "support/NamedCase.h"
#include "support/SimulatedReading.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace vorelle {
namespace {

const PublishedDevice kDevice{"vorelle2_test", "Station", "M402", "1.07"};
const PublishedTopics kTopics = TopicsFor("weather", kDevice);
const PublisherTiming kQuickRetries{std::chrono::milliseconds(50), std::chrono::milliseconds(400),
                                    std::chrono::seconds(10), std::chrono::seconds(2)};

// A broker where "ann" logs in with "right", and a subscriber to all of it.
class MqttPublisherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (test::MqttBroker::Program().empty())
            GTEST_SKIP() << "Debian's mosquitto broker is not installed (scripts/install-deps installs it)";
        ASSERT_TRUE(broker.Start());
        subscriber.emplace(broker.Port(), "ann", "right");
    }

    MqttSettings Settings(const char* password = "right") const
    {
        return {true, "127.0.0.1", broker.Port(), false, "", "ann", password, "weather"};
    }
    bool StateIs(const TimedReading& reading)
    {
        return subscriber->WaitFor([&] { return subscriber->Latest(kTopics.state) == StateJson(reading); });
    }

    test::MqttBroker broker{"ann", "right"};
    std::optional<test::MqttSubscriber> subscriber;
};

class MqttUnitsTest : public MqttPublisherTest, public ::testing::WithParamInterface<UnitCodes> {};

// Every quantity with a value is announced in the console's units; the state
// is the reading's, the device is online.
TEST_P(MqttUnitsTest, AnnouncesEveryQuantityWithAValueAndPublishesTheState)
{
    const TimedReading reading = test::SimulatedReading(GetParam());
    MqttPublisher publisher(Settings(), kDevice, {}, kQuickRetries);
    publisher.Publish(reading);
    ASSERT_TRUE(StateIs(reading)) << subscriber->Latest(kTopics.state);
    EXPECT_EQ(subscriber->Latest(kTopics.availability), "online");
    test::ExpectAnnouncedAlone(*subscriber, reading, kDevice, kTopics);
}

INSTANTIATE_TEST_SUITE_P(UnitSystems, MqttUnitsTest,
                         ::testing::Values(UnitCodes{0, 2, 0, 0, 0}, UnitCodes{1, 0, 3, 1, 2}));

// A process of its own, given the broker as `serve --mqtt` will be.
TEST_F(MqttPublisherTest, BrokerSaysOfflineForAPublisherKilled)
{
    const std::string url = "mqtt://ann:right@127.0.0.1:" + std::to_string(broker.Port()) + "/weather";
    const pid_t publisher = test::Spawn({VORELLE2_PUBLISH_UNTIL_KILLED, url, kDevice.id});
    ASSERT_TRUE(subscriber->WaitFor([&] { return subscriber->Latest(kTopics.availability) == "online"; }));
    EXPECT_EQ(test::ReadWhole("/proc/" + std::to_string(publisher) + "/cmdline").find("right"), std::string::npos);
    kill(publisher, SIGKILL);
    waitpid(publisher, nullptr, 0);
    EXPECT_TRUE(subscriber->WaitFor([&] { return subscriber->Latest(kTopics.availability) == "offline"; }));
}

// The latest reading handed over while the broker was away is the state once
// it is back; stopping says "offline".
TEST_F(MqttPublisherTest, ReconnectsWithTheLatestReadingAndSaysOfflineWhenStopped)
{
    TimedReading reading = test::SimulatedReading({0, 2, 0, 0, 0});
    {
        MqttPublisher publisher(Settings(), kDevice, {}, kQuickRetries);
        publisher.Publish(reading);
        ASSERT_TRUE(StateIs(reading));
        broker.Stop();
        ASSERT_TRUE(test::Eventually([&] { return publisher.Status().state == PublisherState::Away; }));
        publisher.Publish({reading.snapshot, reading.takenAt + std::chrono::seconds(9)});
        reading.takenAt += std::chrono::seconds(18);
        publisher.Publish(reading);
        subscriber->latest.clear();
        ASSERT_TRUE(broker.Start());
        ASSERT_TRUE(StateIs(reading)) << subscriber->Latest(kTopics.state);
        EXPECT_EQ(subscriber->Latest(kTopics.availability), "online");
        EXPECT_EQ(publisher.Status().state, PublisherState::Connected);
    }
    EXPECT_TRUE(subscriber->WaitFor([&] { return subscriber->Latest(kTopics.availability) == "offline"; }));
}

// Started again with other settings while a poll keeps handing it readings:
// the publisher before says goodbye, the new one publishes the latest reading.
TEST_F(MqttPublisherTest, RestartsWithNewSettingsWhileReadingsCome)
{
    const TimedReading reading = test::SimulatedReading({0, 2, 0, 0, 0});
    RestartablePublisher publisher(kDevice, {});
    publisher.Restart(Settings());
    std::atomic<bool> polling{true};
    std::thread poll([&] {
        for (; polling; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
            publisher.Publish(reading);
    });
    EXPECT_TRUE(StateIs(reading));
    MqttSettings moved = Settings();
    moved.topicPrefix = "moved";
    publisher.Restart(moved);
    EXPECT_TRUE(subscriber->WaitFor([&] {
        return subscriber->Latest(kTopics.availability) == "offline" &&
               subscriber->Latest(TopicsFor("moved", kDevice).state) == StateJson(reading);
    }));
    polling = false;
    poll.join();
}

struct AwayCase : test::NamedCase {
    const char* password;
    bool listening;
    bool tls;
    const char* reason;
};

class MqttAwayTest : public MqttPublisherTest, public ::testing::WithParamInterface<AwayCase> {};

// The status, told to the listener too, says why and never the password.
TEST_P(MqttAwayTest, StatusSaysWhyTheBrokerIsAway)
{
    const AwayCase c = GetParam();
    MqttSettings settings = Settings(c.password);
    settings.port = c.listening ? broker.Port() : test::FreePort();
    settings.tls = c.tls;
    std::atomic<int> heardAway{0};
    MqttPublisher publisher(settings, kDevice, [&](const PublisherStatus& s) { heardAway += s.state == PublisherState::Away; },
                            kQuickRetries);
    publisher.Publish(test::SimulatedReading({0, 2, 0, 0, 0}));
    PublisherStatus status;
    ASSERT_TRUE(test::Eventually([&] { return (status = publisher.Status()).state == PublisherState::Away; }));
    EXPECT_NE(status.reason.find(c.reason), std::string::npos) << status.reason;
    EXPECT_EQ(status.broker, "127.0.0.1:" + std::to_string(settings.port));
    EXPECT_EQ(StatusText(status).find(c.password), std::string::npos) << StatusText(status);
    EXPECT_GT(heardAway, 0) << "the listener is told";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, MqttAwayTest,
    ::testing::Values(AwayCase{"WrongPassword", "wrong-password", true, false, "not authorised"},
                      AwayCase{"NobodyListening", "right", false, false, "Connection refused"},
                      AwayCase{"TlsToAPlainBroker", "right", true, true, "TLS: "}),
    test::CaseName{});

}  // namespace
}  // namespace vorelle
