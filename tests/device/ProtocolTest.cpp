#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <numeric>
#include <optional>

#include "ScriptedTransport.h"
#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"
#include "files/KeytableFiles.h"
#include "tests/model/TemporaryFolder.h"

namespace r27 {
namespace {

using test::AnswerWith;
using test::ScriptedTransport;

// A request as the keypad sees it, written out by byte offset: code in byte 1, block in byte 2, the access
// value in bytes 5-12, block data in bytes 13-44.
Report Request(std::uint8_t code, std::uint8_t block = 0, bool withAccess = true,
               std::vector<std::uint8_t> data = {}) {
    Report request{};
    request[1] = code;
    request[2] = block;
    if (withAccess) {
        const AccessValue access = DefaultAccessValue();
        std::copy(access.begin(), access.end(), request.begin() + 5);
    }
    std::copy(data.begin(), data.end(), request.begin() + 13);
    return request;
}

std::vector<std::uint8_t> ImageBlock(const DeviceImage& image, std::size_t block) {
    return {image.begin() + static_cast<std::ptrdiff_t>(block * 32),
            image.begin() + static_cast<std::ptrdiff_t>(block * 32 + 32)};
}

Report BlockAnswer(std::size_t block) {
    Report answer{};
    for (std::size_t i = 0; i < 32; ++i) {
        answer[5 + i] = static_cast<std::uint8_t>(block * 7 + i);
    }
    return answer;
}

TEST(Protocol, RequestsCarryTheirFieldsAtTheirOffsetsAndZeroElsewhere) {
    const AccessValue access = DefaultAccessValue();
    std::array<std::uint8_t, 32> data;
    std::iota(data.begin(), data.end(), std::uint8_t{0xA0});

    EXPECT_EQ(BuildInformationRequest(), Report{});
    EXPECT_EQ(BuildBlockReadRequest(247, access), Request(0x01, 247));
    EXPECT_EQ(BuildBlockWriteRequest(9, data, access), Request(0x02, 9, true, {data.begin(), data.end()}));
    EXPECT_EQ(BuildEraseRequest(access), Request(0x03));
    EXPECT_EQ(BuildLockKeyRequest(access), Request(0x07));
    EXPECT_EQ(BuildPointingDeviceRequest(access), Request(0x09));
}

Report AnswerCarrying(const std::vector<std::uint8_t>& block) {
    Report answer{};
    std::copy(block.begin(), block.end(), answer.begin() + 5);
    return answer;
}

// The safe upload makes these exchanges and no others: with a backup folder, every block and the three
// settings as a download reads them; then the erase, every block of the composed image, and every block
// read back.
TEST(Protocol, UploadBacksUpThenErasesWritesAndReadsBackEveryBlock) {
    test::TemporaryFolder folder;
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        ScriptedTransport keypad;
        CHidDevice device(keypad);
        DeviceConfiguration configuration;
        configuration.SetCell(0, 0, 0, 0xE004);    // Default, row 0 column 0: block 0 starts 04 E0
        configuration.SetCell(1, 1, 0, 0x1234);    // FN1, row 0 column 1: block 24, bytes 2-3
        configuration.SetMacroByte(0, 0, 0x01);    // macro 0: block 72
        configuration.SetMacroByte(175, 31, 0x2A); // macro 175: the last byte of block 247
        DeviceConfiguration expected = configuration;
        expected.ComposeImage();
        ASSERT_EQ(expected.image[0], 0x04);
        ASSERT_EQ(expected.image[1], 0xE0);
        ASSERT_EQ(expected.image[0x302], 0x34);
        ASSERT_EQ(expected.image[0x303], 0x12);
        ASSERT_EQ(expected.image[72 * 32], 0x01);
        ASSERT_EQ(expected.image[7935], 0x2A);

        UploadOptions options;
        if (withBackup) {
            options.backupFolder = folder.path / "backups";
            for (std::size_t block = 0; block < 248; ++block) {
                keypad.Expect(Request(0x01, static_cast<std::uint8_t>(block)), BlockAnswer(block));
            }
            keypad.Expect(Request(0x09), AnswerWith({{5, 0x02}, {6, 0x81}}));
            keypad.Expect(BuildInformationRequest(), AnswerWith({{5, 0xC1}, {20, 0xC2}}));
            keypad.Expect(Request(0x07), AnswerWith({{5, 0x31}}));
        }
        keypad.Expect(Request(0x03), Report{});
        for (std::size_t block = 0; block < 248; ++block) {
            keypad.Expect(
                Request(0x02, static_cast<std::uint8_t>(block), true, ImageBlock(expected.image, block)),
                Report{});
        }
        for (std::size_t block = 0; block < 248; ++block) {
            keypad.Expect(Request(0x01, static_cast<std::uint8_t>(block)),
                          AnswerCarrying(ImageBlock(expected.image, block)));
        }
        const UploadOutcome outcome = UploadConfiguration(device, configuration, options);
        EXPECT_EQ(outcome.status, DeviceStatus::Ok);
        EXPECT_EQ(outcome.stage, UploadStage::Done);
        EXPECT_FALSE(outcome.erase.Refused());
        ASSERT_EQ(outcome.backupFile.empty(), !withBackup);
        if (withBackup) {
            // What the keypad held, as a download would have saved it.
            const auto backup = ReadKeytableFile(outcome.backupFile);
            ASSERT_TRUE(backup) << backup.error;
            const Report block5 = BlockAnswer(5);
            EXPECT_EQ(ImageBlock(backup.content->image, 5),
                      std::vector<std::uint8_t>(block5.begin() + 5, block5.begin() + 37));
            EXPECT_EQ(backup.content->mouseBytes[0], 0x02);
            EXPECT_EQ(backup.content->customBytes[15], 0xC2);
            EXPECT_EQ(backup.content->lockKeyByte, 0x31);
        }
    }
}

TEST(Protocol, DownloadReadsEveryBlockThenThePageSettings) {
    ScriptedTransport keypad;
    CHidDevice device(keypad);
    for (std::size_t block = 0; block < 248; ++block) {
        keypad.Expect(Request(0x01, static_cast<std::uint8_t>(block)), BlockAnswer(block));
    }
    keypad.Expect(Request(0x09), AnswerWith({{5, 0x02}, {6, 0x81}, {20, 0x33}}));
    keypad.Expect(BuildInformationRequest(), AnswerWith({{5, 0xC1}, {20, 0xC2}}));
    keypad.Expect(Request(0x07), std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0x31}); // 6 bytes are enough

    const DownloadOutcome outcome = DownloadConfiguration(device);
    ASSERT_EQ(outcome.status, DeviceStatus::Ok);
    EXPECT_EQ(outcome.configuration.layers[0][0], 0x0100); // block 0 bytes 0, 1
    EXPECT_EQ(outcome.configuration.macros[0][0], 72 * 7 % 256);
    EXPECT_EQ(outcome.configuration.macros[175][31], (247 * 7 + 31) % 256);
    ASSERT_TRUE(outcome.pointingDeviceOk && outcome.informationOk && outcome.lockKeysOk);
    const auto record = PointingDeviceRecordFromAnswer(outcome.pointingDeviceAnswer);
    EXPECT_EQ(record[0], 0x02);
    EXPECT_EQ(record[1], 0x81);
    EXPECT_EQ(record[15], 0x33);
    const auto custom = CustomBytesFromAnswer(outcome.informationAnswer);
    EXPECT_EQ(custom[0], 0xC1);
    EXPECT_EQ(custom[15], 0xC2);
    EXPECT_EQ(outcome.lockKeyByte, 0x31);
}

TEST(Protocol, FailedPageRequestsLeaveTheirAnswersAtFreshStart) {
    ScriptedTransport keypad;
    CHidDevice device(keypad, std::chrono::milliseconds(1));
    for (std::size_t block = 0; block < 248; ++block) {
        keypad.Expect(Request(0x01, static_cast<std::uint8_t>(block)), BlockAnswer(block));
    }
    keypad.Expect(Request(0x09), std::nullopt);
    // After a request that went unanswered, an answer counts once a second read confirms it.
    for (int read = 0; read < 2; ++read) {
        keypad.Expect(BuildInformationRequest(), std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0x42}); // short
    }
    keypad.Expect(Request(0x07), std::nullopt);

    const DownloadOutcome outcome = DownloadConfiguration(device);
    ASSERT_EQ(outcome.status, DeviceStatus::Ok);
    EXPECT_FALSE(outcome.pointingDeviceOk);
    Report untouched;
    untouched.fill(0xFF);
    EXPECT_EQ(outcome.pointingDeviceAnswer, untouched);
    ASSERT_TRUE(outcome.informationOk);
    EXPECT_EQ(outcome.informationAnswer[5], 0x42);
    EXPECT_EQ(outcome.informationAnswer[6], 0xFF); // not sent: keeps the fill
    EXPECT_FALSE(outcome.lockKeysOk);
    EXPECT_EQ(outcome.lockKeyByte, 0xFF);
}

TEST(Protocol, ExchangeReplacesOnlyTheBytesReceivedAndNeverMoreThanTheBuffer) {
    ScriptedTransport keypad;
    CHidDevice device(keypad);
    ASSERT_EQ(device.Open(), 1);

    keypad.Expect(BuildInformationRequest(), std::vector<std::uint8_t>{1, 2, 3});
    Report answer;
    answer.fill(0xFF);
    ASSERT_EQ(device.RequestInformation(answer), ExchangeOk);
    EXPECT_EQ(answer[2], 3);
    EXPECT_EQ(answer[3], 0xFF);

    std::vector<std::uint8_t> overlong(300, 0x5A); // the backend reports more than the buffer holds
    keypad.Expect(BuildInformationRequest(), overlong);
    ASSERT_EQ(device.RequestInformation(answer), ExchangeOk);
    EXPECT_EQ(answer[64], 0x5A);
    device.Close();
}

TEST(Protocol, ReadImageTakesWholeBlocksAndStopsAtTheFirstMissingOrShortAnswer) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> answerOfBlock11;
        bool taken;
    };
    const Case cases[] = {
        {"no answer", std::nullopt, false},
        {"36 bytes: the block's last byte missing", std::vector<std::uint8_t>(36, 0x11), false},
        {"37 bytes: the shortest whole answer", std::vector<std::uint8_t>(37, 0x11), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransport keypad;
        CHidDevice device(keypad, std::chrono::milliseconds(1));
        for (std::size_t block = 0; block <= 10; ++block) {
            keypad.Expect(Request(0x01, static_cast<std::uint8_t>(block)), BlockAnswer(block));
        }
        keypad.Expect(Request(0x01, 11), c.answerOfBlock11);
        if (c.taken) {
            keypad.Expect(Request(0x01, 12), std::nullopt);
        }
        DeviceImage image;
        image.fill(0xFF);
        ASSERT_EQ(device.Open(), 1);
        EXPECT_EQ(device.ReadImage(image), ExchangeReadFailed);
        device.Close();
        EXPECT_EQ(image[10 * 32 + 31], (10 * 7 + 31) % 256); // blocks 0-10 arrived
        EXPECT_EQ(image[11 * 32 + 31], c.taken ? 0x11 : 0xFF);
        EXPECT_EQ(image[12 * 32], 0xFF);
    }
}

// An answer that comes after its time-out lies waiting when the next request is written, or comes only
// after that: taken for that request's answer, a late pointing-device answer would become the custom bytes,
// and every answer after it would be one behind. The next request first waits a little for it and drops
// it; one that comes later still is found out because every answer after a time-out is read twice, and a
// third time when the two differ.
TEST(Protocol, ALateAnswerIsNeverTakenForTheNextOne) {
    Report late = AnswerWith({{1, 0x09}});
    std::iota(late.begin() + 5, late.begin() + 21, std::uint8_t{0xA0});
    const Report information = AnswerWith({{5, 0x11}, {20, 0x12}});
    const Report lockKeys = AnswerWith({{5, 0x31}});
    struct Case {
        const char* name;
        std::function<void(ScriptedTransport&)> pointingDevice;
        int informationReads;
    };
    const Case cases[] = {
        {"the answer comes while the next request waits to be written",
         [&](ScriptedTransport& keypad) { keypad.ExpectLateAnswer(Request(0x09), late); }, 2},
        {"the answer comes right after the next request is written",
         [&](ScriptedTransport& keypad) { keypad.ExpectAnswerAfterNextRequest(Request(0x09), late); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransport keypad;
        CHidDevice device(keypad, std::chrono::milliseconds(4));
        for (std::size_t block = 0; block < 248; ++block) {
            keypad.Expect(Request(0x01, static_cast<std::uint8_t>(block)), BlockAnswer(block));
        }
        c.pointingDevice(keypad);
        for (int read = 0; read < c.informationReads; ++read) {
            keypad.Expect(BuildInformationRequest(), information);
        }
        keypad.Expect(Request(0x07), lockKeys);
        keypad.Expect(Request(0x07), lockKeys);

        const DownloadOutcome outcome = DownloadConfiguration(device);
        ASSERT_EQ(outcome.status, DeviceStatus::Ok);
        EXPECT_FALSE(outcome.pointingDeviceOk);
        ASSERT_TRUE(outcome.informationOk);
        const auto custom = CustomBytesFromAnswer(outcome.informationAnswer);
        EXPECT_EQ(custom[0], 0x11);
        EXPECT_EQ(custom[15], 0x12);
        ASSERT_TRUE(outcome.lockKeysOk);
        EXPECT_EQ(outcome.lockKeyByte, 0x31);
    }
}

// After a request whose answer missed its time-out, the next request first waits a little for that late
// answer and drops it, so that it is taken for no request's own; a keypad that does not answer at all costs
// the next request that wait and no more. On the transport's own clock, so that the test takes no time.
TEST(Protocol, ALateAnswerIsWaitedForAndDroppedBeforeTheNextRequest) {
    using std::chrono::milliseconds;
    constexpr milliseconds Timeout{1000};
    constexpr milliseconds OwnDelay{20};
    struct Case {
        const char* name;
        // How long after the time-out the late answer comes; none: it never comes.
        std::function<std::optional<milliseconds>(milliseconds grace)> lateBy;
    };
    const Case cases[] = {
        {"just after the time-out", [](milliseconds) { return milliseconds(10); }},
        {"at the end of the wait", [](milliseconds grace) { return grace - milliseconds(1); }},
        {"never", [](milliseconds) { return std::nullopt; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTransport keypad;
        CHidDevice device(keypad, Timeout);
        const std::optional<milliseconds> lateBy = c.lateBy(device.LateAnswerGrace());
        ASSERT_EQ(device.Open(), 1);
        if (lateBy) {
            keypad.ExpectAnswerAfter(BuildInformationRequest(), AnswerWith({{5, 0xEE}}), Timeout + *lateBy);
        } else {
            keypad.Expect(BuildInformationRequest(), std::nullopt);
        }
        keypad.ExpectAnswerAfter(Request(0x07), AnswerWith({{5, 0x31}}), OwnDelay);
        keypad.ExpectAnswerAfter(Request(0x09), AnswerWith({{5, 0x41}}), OwnDelay);

        Report answer{};
        EXPECT_NE(device.RequestInformation(answer), ExchangeOk);
        ASSERT_EQ(device.RequestLockKeys(answer), ExchangeOk);
        EXPECT_EQ(answer[5], 0x31);
        ASSERT_EQ(device.RequestPointingDevice(answer), ExchangeOk);
        EXPECT_EQ(answer[5], 0x41);
        device.Close();

        ASSERT_EQ(keypad.WrittenAt().size(), 3u);
        const milliseconds waited = keypad.WrittenAt()[1] - Timeout;
        if (lateBy) {
            EXPECT_GE(waited, *lateBy) << "the next request did not wait for the late answer";
            EXPECT_LE(waited, *lateBy + device.LateAnswerGrace());
        } else {
            EXPECT_EQ(waited, device.LateAnswerGrace());
        }
        EXPECT_EQ(keypad.WrittenAt()[2], keypad.WrittenAt()[1] + OwnDelay) << "no wait without a time-out";
    }
}

// Reports that lie waiting before a request (answers of an earlier command, however many) are dropped;
// the request gets its own answer. Without a time-out before it, an answer is taken at the first read.
TEST(Protocol, StaleReportsBeforeARequestAreDropped) {
    ScriptedTransport keypad;
    CHidDevice device(keypad, std::chrono::milliseconds(4));
    ASSERT_EQ(device.Open(), 1);
    keypad.Arrives(AnswerWith({{5, 0xE1}}));
    keypad.Arrives(AnswerWith({{5, 0xE2}}));
    keypad.Expect(BuildInformationRequest(), AnswerWith({{5, 0x11}}));
    Report answer;
    answer.fill(0xFF);
    ASSERT_EQ(device.RequestInformation(answer), ExchangeOk);
    EXPECT_EQ(answer[5], 0x11);
    device.Close();
}

TEST(Protocol, ReadReportStatusCodes) {
    ScriptedTransport keypad;
    CHidDevice device(keypad, std::chrono::milliseconds(1));
    ASSERT_EQ(device.Open(), 1);
    Report answer{};
    std::uint8_t count = 99;
    const HidHandle readHandle = device.slots[ConfigInterfaceSlot].readHandle;
    EXPECT_EQ(device.ReadReport(InvalidHidHandle, &answer, &count), 4u);
    EXPECT_EQ(count, 0); // a failure never leaves a count behind
    count = 99;
    EXPECT_EQ(device.ReadReport(readHandle, nullptr, &count), 4u);
    EXPECT_EQ(count, 0);
    count = 99;
    EXPECT_EQ(device.ReadReport(readHandle, &answer, nullptr), 0x20u);
    EXPECT_EQ(device.ReadReport(readHandle, &answer, &count), 0x80u);
    EXPECT_EQ(count, 0);
    device.Close();
    Report request{};
    EXPECT_EQ(device.Exchange(request, answer), ExchangeWriteFailed); // closed: no configuration interface
}

TEST(Protocol, InformationLinesShowTheAnswerAndTheBuildIds) {
    Report answer{};
    std::fill_n(answer.begin() + 5, 16, 0xFF);
    answer[21] = 0xFF;
    answer[22] = 0x00;
    answer[23] = 0x34;
    answer[24] = 0x12;
    answer[25] = 0x78;
    answer[26] = 0x56;
    answer[27] = 0x34;
    answer[28] = 0xAB;
    char vendor[64];
    char product[64];
    std::snprintf(vendor, sizeof vendor, "Vendor ID: 0x%04X (%d)", unsigned{KeypadVendorId},
                  int{KeypadVendorId});
    std::snprintf(product, sizeof product, "Product ID: 0x%04X (%d)", unsigned{KeypadProductId},
                  int{KeypadProductId});
    const std::vector<std::string> expected = {
        "Custom data: FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF ",
        "Lock status: Locked",
        "Erase count: 4660",
        "Serial number: ab345678",
        "Firmware version: 0203",
        vendor,
        product,
    };
    EXPECT_EQ(FormatInformationLines(answer, 0x0203), expected);

    answer[22] = 0xFF;
    const auto lines = FormatInformationLines(answer, std::nullopt);
    EXPECT_EQ(lines[1], "Lock status: Unlocked");
    EXPECT_EQ(lines[4], "Firmware version: CCCC");
}

TEST(Protocol, InformationSequenceReadsTheFirmwareVersionOrShowsCCCC) {
    const std::pair<std::size_t, const char*> cases[] = {
        {SIZE_MAX, "Firmware version: 0203"},
        {InterfaceSlotCount, "Firmware version: CCCC"}, // the six probes pass, the version query fails
    };
    for (const auto& [allowed, line] : cases) {
        ScriptedTransport keypad;
        keypad.attributeQueriesAllowed = allowed;
        CHidDevice device(keypad);
        keypad.Expect(BuildInformationRequest(), AnswerWith({{23, 5}}));
        const auto outcome = ReadDeviceInformation(device);
        ASSERT_EQ(outcome.status, DeviceStatus::Ok);
        ASSERT_TRUE(outcome.exchangeOk);
        ASSERT_EQ(outcome.lines.size(), 7u);
        EXPECT_EQ(outcome.lines[2], "Erase count: 5");
        EXPECT_EQ(outcome.lines[4], line);
    }
}

TEST(Protocol, EraseReasonTexts) {
    const std::pair<int, std::string_view> cases[] = {
        {0, ""},
        {1, "Error: Block number is out of range"},
        {2, "Error: Erase count could not be written"},
        {3, "Error: Erase/Write failed"},
        {4, "Error: Device is locked"},
        {5, ""},
        {9, ""},
        {255, ""},
    };
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(EraseReasonText(static_cast<std::uint8_t>(reason)), text) << reason;
    }
}

} // namespace
} // namespace r27
