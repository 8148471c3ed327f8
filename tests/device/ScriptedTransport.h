#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "device/link/CHidDevice.h"
#include "device/link/HidBackend.h"
#include "device/link/Protocol.h"

namespace r27::test {

// A keypad that knows nothing but a script: each step is the exact request it expects and the answer it
// gives (or none, or one that comes only after the reader gave up waiting, or only once the next request
// has been written, or a given time after its request). A request that differs in any byte, a request
// beyond the script and a step left over all fail the test. Time is the transport's own: it passes only
// while a read waits, and a read returns at once with what has arrived by then, so timing is exact and
// costs the test nothing.
class ScriptedTransport : public HidBackend {
public:
    struct Step {
        Report request;
        std::optional<std::vector<std::uint8_t>> answer;     // none: no answer comes in time
        std::optional<std::vector<std::uint8_t>> lateAnswer; // arrives once a read has timed out
        // Arrives right after the next request is written, before that request's own answer.
        std::optional<std::vector<std::uint8_t>> answerAfterNextRequest;
        // Arrives this long after the request is written.
        std::optional<std::pair<std::chrono::milliseconds, std::vector<std::uint8_t>>> timedAnswer;
    };

    ScriptedTransport() {
        for (std::size_t i = 0; i < InterfaceSlotCount; ++i) {
            interfaces.push_back({"scripted/" + std::to_string(i),
                                  {KeypadVendorId, KeypadProductId, 0x0203},
                                  std::string(InterfaceNames[i])});
        }
    }
    ~ScriptedTransport() override { EXPECT_TRUE(script.empty()) << script.size() << " exchanges left over"; }

    void Expect(const Report& request, std::optional<std::vector<std::uint8_t>> answer) {
        script.push_back({request, std::move(answer), std::nullopt, std::nullopt, std::nullopt});
    }
    void Expect(const Report& request, const Report& answer) {
        Expect(request, std::vector<std::uint8_t>(answer.begin(), answer.end()));
    }
    // The answer misses its time-out and lies waiting for whoever reads next.
    void ExpectLateAnswer(const Report& request, const Report& lateAnswer) {
        script.push_back(
            {request, std::nullopt, std::vector<std::uint8_t>(lateAnswer.begin(), lateAnswer.end()), {}, {}});
    }
    // The answer comes so late that the next request has been written, however long that one waited.
    void ExpectAnswerAfterNextRequest(const Report& request, const Report& lateAnswer) {
        script.push_back({request, std::nullopt, std::nullopt,
                          std::vector<std::uint8_t>(lateAnswer.begin(), lateAnswer.end()), std::nullopt});
    }
    // The answer comes `delay` after the request was written.
    void ExpectAnswerAfter(const Report& request, const Report& answer, std::chrono::milliseconds delay) {
        script.push_back({request, std::nullopt, std::nullopt, std::nullopt,
                          std::pair(delay, std::vector<std::uint8_t>(answer.begin(), answer.end()))});
    }
    // The transport's clock, and when each request was written by it.
    std::chrono::milliseconds Now() const { return now; }
    const std::vector<std::chrono::milliseconds>& WrittenAt() const { return writtenAt; }
    // A report that has arrived unasked, e.g. the late answer to a request of an earlier command.
    void Arrives(const Report& report) { arrived.emplace_back(report.begin(), report.end()); }

    std::vector<HidInterfaceInfo> Enumerate() override { return interfaces; }
    HidHandle OpenPath(const std::string& path, HidAccess) override {
        for (std::size_t i = 0; i < interfaces.size(); ++i) {
            if (interfaces[i].path == path) {
                open.push_back(i);
                return static_cast<HidHandle>(open.size() - 1);
            }
        }
        return InvalidHidHandle;
    }
    std::optional<HidAttributes> Attributes(HidHandle handle) override {
        if (attributeQueriesAllowed == 0) {
            return std::nullopt;
        }
        --attributeQueriesAllowed;
        return Interface(handle).attributes;
    }
    std::string InterfaceName(HidHandle handle) override { return Interface(handle).interfaceName; }
    bool Write(HidHandle handle, std::span<const std::uint8_t> report) override {
        EXPECT_EQ(Interface(handle).interfaceName, "ConfigInterface");
        if (script.empty()) {
            ADD_FAILURE() << "unexpected request with code " << int(report[1]);
            return false;
        }
        const Step step = script.front();
        script.pop_front();
        EXPECT_EQ(report.size(), ReportSize);
        for (std::size_t i = 0; i < std::min(report.size(), ReportSize); ++i) {
            EXPECT_EQ(int(report[i]), int(step.request[i]))
                << "request byte " << i << " of exchange " << written;
        }
        ++written;
        writtenAt.push_back(now);
        if (step.timedAnswer) {
            timed.push_back({now + step.timedAnswer->first, step.timedAnswer->second});
        }
        if (afterNextRequest) {
            arrived.push_back(std::move(*afterNextRequest));
        }
        if (step.answer) {
            arrived.push_back(*step.answer);
        }
        late = step.lateAnswer;
        afterNextRequest = step.answerAfterNextRequest;
        return true;
    }
    HidReadResult Read(HidHandle, std::span<std::uint8_t> buffer,
                       std::chrono::milliseconds timeout) override {
        // The first timed answer that comes before the read gives up has arrived by then.
        if (arrived.empty() && !timed.empty()) {
            const auto first = std::min_element(
                timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            if (first->first <= now + timeout) {
                now = std::max(now, first->first);
                arrived.push_back(std::move(first->second));
                timed.erase(first);
            }
        }
        if (arrived.empty()) {
            now += timeout;
            // A late answer arrives only after a reader waited in vain; one that does not wait misses it.
            if (late && timeout.count() > 0) {
                arrived.push_back(std::move(*late));
                late.reset();
            }
            return {HidReadStatus::TimedOut, 0};
        }
        const std::vector<std::uint8_t> answer = std::move(arrived.front());
        arrived.pop_front();
        std::copy_n(answer.begin(), std::min(answer.size(), buffer.size()), buffer.begin());
        return {HidReadStatus::Ok, answer.size()};
    }
    void Close(HidHandle) override {}

    std::vector<HidInterfaceInfo> interfaces;
    // Attribute queries that succeed before every further one fails.
    std::size_t attributeQueriesAllowed = SIZE_MAX;

private:
    const HidInterfaceInfo& Interface(HidHandle handle) const {
        return interfaces.at(open.at(static_cast<std::size_t>(handle)));
    }

    std::deque<Step> script;
    std::deque<std::vector<std::uint8_t>> arrived; // in the order they came, not yet read
    std::optional<std::vector<std::uint8_t>> late;
    std::optional<std::vector<std::uint8_t>> afterNextRequest;
    std::vector<std::size_t> open;
    std::size_t written = 0;
    std::chrono::milliseconds now{0};
    std::vector<std::chrono::milliseconds> writtenAt;
    std::deque<std::pair<std::chrono::milliseconds, std::vector<std::uint8_t>>> timed;
};

// An answer of 65 bytes, zero but for the given bytes at their offsets.
inline Report AnswerWith(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    Report answer{};
    for (const auto& [offset, value] : bytes) {
        answer.at(offset) = value;
    }
    return answer;
}

} // namespace r27::test
