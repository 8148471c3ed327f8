/*
 * Tests KeypadEmulator driven through CHidDevice and the transfers: opening and counting keypads
 * and handles, upload and download, information, erase refusals, lock and access checks, and
 * behaviour under injected faults. Link builds an emulator with its faults and state, and a device
 * wired to it with a 2 ms answer timeout, so silent faults fail fast. ExchangeCount accumulates
 * over a Link's life and OpenHandleCount shows what is still open. The tests read both after each
 * transfer to check how far the transfer went and that it closed what it opened.
 */
#include <gtest/gtest.h>

#include "device/emulator/KeypadEmulator.h"
#include "device/link/CHidDevice.h"
#include "device/link/Transfers.h"
#include "tests/device/FaultNames.h"

namespace r27 {
namespace {

// Replaces the device's default one-second answer timeout, which the timeout test checks, so each
// silent exchange costs only 2 ms.
constexpr std::chrono::milliseconds QuickTimeout{2};

// A configuration with something in the first and last block of every region.
void FillConfiguration(DeviceConfiguration& config) {
    config.SetCell(0, 0, 0, 0xE004);
    config.SetCell(1, 1, 0, 0x1234);
    config.SetCell(2, 15, 23, 0x0205);
    config.SetMacroByte(0, 0, 0x01);
    config.SetMacroByte(0, 1, 0x17);
    config.SetMacroByte(175, 31, 0x2A);
}

using test::Fault;

// Lists each interface twice under one path. The open must still count one keypad and hold 12
// handles, not 24.
EmulatorFaults ListedTwice() {
    EmulatorFaults faults;
    faults.entriesPerInterface = 2;
    return faults;
}

// The link wired to an emulated keypad that answers at once, and a configuration to upload.
struct Link {
    // The emulator is declared before the device, so it is fully built when the device is given
    // it. Swapping the two members would hand the device an emulator that does not exist yet.
    explicit Link(EmulatorFaults faults = {}, KeypadState state = {})
        : emulator(std::move(state), std::move(faults)), device(emulator, QuickTimeout) {}
    KeypadEmulator emulator;
    CHidDevice device;
    DeviceConfiguration configuration;
};

TEST(KeypadEmulator, OpenCountsCompleteKeypads) {
    struct Case {
        const char* name;
        EmulatorFaults faults;
        int keypads;
        bool noAccess;
        bool accessDenied;
    };
    // Each case gives the keypads Open should count and how the access flags should end. Refused
    // opens still count one keypad, but mark it as opened without access.
    std::vector<Case> cases = {
        {"one keypad", {}, 1, false, false},
        {"each interface listed twice under one path", ListedTwice(), 1, false, false},
        {"two keypads", Fault("two-keypads"), 2, false, false},
        {"read-write opens refused for lack of permission", Fault("refuse-open"), 1, true, true},
        {"read-write opens failing for another reason", Fault("refuse-open:io"), 1, true, false},
    };
    for (std::string_view name : InterfaceNames) {
        cases.push_back(
            {"missing interface", Fault("missing-interface:" + std::string(name)), 0, false, false});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.faults.missingInterface.value_or(""));
        Link link(c.faults);
        // Foreign devices, one from another vendor and one with the keypad's ids but an interface
        // name it does not know. Neither may be counted or left open.
        link.emulator.AddForeignDevice({0x046D, 0xC077, 0x0100}, "Mouse");
        link.emulator.AddForeignDevice({KeypadVendorId, KeypadProductId, 0x0100}, "Unknown Function");
        // Another product of the keypad's vendor, with interfaces of the same names: counting them would
        // complete a keypad that lacks one, or talk to the wrong device.
        for (std::string_view name : InterfaceNames) {
            link.emulator.AddForeignDevice(
                {KeypadVendorId, static_cast<std::uint16_t>(KeypadProductId + 1), 0x0100}, std::string(name));
        }
        EXPECT_EQ(link.device.Open(), c.keypads);
        EXPECT_EQ(link.device.OpenedWithoutAccess(), c.noAccess);
        EXPECT_EQ(link.device.AccessDenied(), c.accessDenied);
        if (c.keypads > 0) {
            EXPECT_EQ(link.device.ProductString(link.device.slots[ConfigInterfaceSlot].writeHandle),
                      "ConfigInterface");
        }
        // Two handles per counted interface; nothing of the probes, the doubles or the strangers stays open.
        const std::size_t present = c.faults.missingInterface ? 5 : 6;
        EXPECT_EQ(link.emulator.OpenHandleCount(), 2 * present);
        link.device.Close();
        EXPECT_EQ(link.emulator.OpenHandleCount(), 0u);
    }
}

TEST(KeypadEmulator, SecondKeypadIsTheOneTalkedTo) {
    Link link(Fault("two-keypads"));
    // Only the second keypad gets erase count 41, so seeing 41 proves that the device talks to the
    // second one.
    link.emulator.Keypad(1).eraseCount = 41;
    const auto outcome = ReadDeviceInformation(link.device);
    ASSERT_EQ(outcome.status, DeviceStatus::Ok);
    EXPECT_EQ(outcome.lines[2], "Erase count: 41");
}

TEST(KeypadEmulator, OpenTwiceLosesNoHandles) {
    Link link;
    ASSERT_EQ(link.device.Open(), 1);
    // A second Open must not add handles on top of the first: still 12, and Close brings the count
    // to zero.
    ASSERT_EQ(link.device.Open(), 1);
    EXPECT_EQ(link.emulator.OpenHandleCount(), 12u);
    link.device.Close();
    EXPECT_EQ(link.emulator.OpenHandleCount(), 0u);
}

TEST(KeypadEmulator, UploadThenDownloadGivesBackTheConfiguration) {
    Link link;
    FillConfiguration(link.configuration);
    ASSERT_EQ(UploadConfiguration(link.device, link.configuration).status, DeviceStatus::Ok);
    EXPECT_EQ(link.emulator.Keypad().eraseCount, 1);
    // 497 = 1 erase + 248 block writes + 248 read-backs.
    EXPECT_EQ(link.emulator.ExchangeCount(), 497u); // the erase, every block written and read back

    const DownloadOutcome outcome = DownloadConfiguration(link.device);
    ASSERT_EQ(outcome.status, DeviceStatus::Ok);
    EXPECT_EQ(outcome.configuration, link.configuration);
    EXPECT_EQ(link.emulator.OpenHandleCount(), 0u);
    // 251 more = 248 block reads + 3 page settings. The download opens and closes the device
    // itself, so no handle stays open.
    EXPECT_EQ(link.emulator.ExchangeCount(), 497u + 251u); // every block, then the three page settings

    const KeypadState& keypad = link.emulator.Keypad();
    ASSERT_TRUE(outcome.pointingDeviceOk && outcome.informationOk && outcome.lockKeysOk);
    EXPECT_EQ(PointingDeviceRecordFromAnswer(outcome.pointingDeviceAnswer), keypad.pointingDevice);
    EXPECT_EQ(CustomBytesFromAnswer(outcome.informationAnswer), keypad.customBytes);
    EXPECT_EQ(outcome.lockKeyByte, keypad.lockKeys);
}

TEST(KeypadEmulator, InformationShowsTheKeypadsOwnValues) {
    KeypadState state;
    state.serialNumber = 0x12AB5678;
    state.eraseCount = 300;
    state.firmwareVersion = 0x0107;
    state.customBytes[0] = 0x01;
    Link link({}, state);
    const auto outcome = ReadDeviceInformation(link.device);
    ASSERT_EQ(outcome.status, DeviceStatus::Ok);
    // Seven lines; the test checks the first five. Unset custom bytes read as FF, each followed by
    // a space. The serial number is shown as eight lowercase hex digits and the firmware version
    // as four.
    ASSERT_EQ(outcome.lines.size(), 7u);
    EXPECT_EQ(outcome.lines[0], "Custom data: 01 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF ");
    EXPECT_EQ(outcome.lines[1], "Lock status: Unlocked");
    EXPECT_EQ(outcome.lines[2], "Erase count: 300");
    EXPECT_EQ(outcome.lines[3], "Serial number: 12ab5678");
    EXPECT_EQ(outcome.lines[4], "Firmware version: 0107");
}

TEST(KeypadEmulator, EraseRefusalsCarryTheirReason) {
    for (std::uint8_t reason : {1, 2, 3, 4, 9}) {
        Link link(Fault("erase-refuse:" + std::to_string(reason)));
        link.emulator.Keypad().memory[0] = 0x00;
        const EraseOutcome erase = EraseConfiguration(link.device);
        // The erase was answered, so the status is Ok and no exchange failed. The refusal shows
        // only as answer code 1 and the reason.
        EXPECT_EQ(erase.status, DeviceStatus::Ok);
        EXPECT_FALSE(erase.exchangeFailed);
        EXPECT_EQ(erase.answerCode, 1);
        EXPECT_EQ(erase.reasonCode, reason);

        // An upload stops at a refused erase instead of writing over what is there.
        FillConfiguration(link.configuration);
        const UploadOutcome upload = UploadConfiguration(link.device, link.configuration);
        EXPECT_EQ(upload.status, DeviceStatus::Ok);
        EXPECT_TRUE(upload.erase.Refused());
        EXPECT_EQ(upload.erase.reasonCode, reason);
        EXPECT_EQ(link.emulator.Keypad().memory[0], 0x00);
        EXPECT_EQ(link.emulator.Keypad().eraseCount, 0);
        // Two exchanges in all on this link: the EraseConfiguration above and the upload's own
        // erase. The refusal stops the upload before any block write, so memory[0] stays 0x00.
        EXPECT_EQ(link.emulator.ExchangeCount(), 2u);
    }
}

// A wrong access value and a locked keypad refuse every request that would change the memory, with
// reason 4; nothing is erased or written.
TEST(KeypadEmulator, WrongAccessValueOrLockedKeypadIsRefusedAsLocked) {
    struct Case {
        const char* name;
        bool locked;
        bool wrongAccess;
        std::uint8_t code;
    };
    // code only chooses which request to build, an erase or a block write, each tried with a wrong
    // access value and on a locked keypad.
    const Case cases[] = {
        {"erase, wrong access value", false, true, 0x03},
        {"block write, wrong access value", false, true, 0x02},
        {"erase, locked keypad", true, false, 0x03},
        {"block write, locked keypad", true, false, 0x02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeypadState keypad;
        keypad.locked = c.locked;
        keypad.memory.fill(0x00);
        Link link({}, keypad);
        if (c.wrongAccess) {
            AccessValue other = DefaultAccessValue();
            // Flips one bit of byte 7, so the emulator expects a value that differs from the
            // default in a single bit while the request carries the default.
            other[7] ^= 1;
            link.emulator.SetExpectedAccessValue(other);
        }
        const std::array<std::uint8_t, BlockDataSize> data{0x5A};
        const Report request = c.code == 0x03 ? BuildEraseRequest(DefaultAccessValue())
                                              : BuildBlockWriteRequest(3, data, DefaultAccessValue());
        ASSERT_EQ(link.device.Open(), 1);
        Report answer{};
        ASSERT_EQ(link.device.Exchange(request, answer), ExchangeOk);
        link.device.Close();
        EXPECT_EQ(answer[ReportOffset::AnswerStatus], 1);
        EXPECT_EQ(answer[ReportOffset::EraseReason], 4);
        // Memory equal to the zero-filled start and an erase count of 0 show that nothing was
        // written or erased.
        EXPECT_EQ(link.emulator.Keypad().memory, keypad.memory);
        EXPECT_EQ(link.emulator.Keypad().eraseCount, 0);
    }
    KeypadState locked;
    locked.locked = true;
    Link link({}, locked);
    FillConfiguration(link.configuration);
    EXPECT_TRUE(UploadConfiguration(link.device, link.configuration).erase.Refused());
    EXPECT_EQ(link.emulator.Keypad().memory, KeypadState().memory);
    // The information still reads a locked keypad, so this locked state does not block reading.
    EXPECT_EQ(ReadDeviceInformation(link.device).lines[1], "Lock status: Locked");
}

TEST(KeypadEmulator, EraseClearsTheMemoryAndCountsUp) {
    Link link;
    link.emulator.Keypad().memory.fill(0x00);
    const EraseOutcome erase = EraseConfiguration(link.device);
    EXPECT_EQ(erase.status, DeviceStatus::Ok);
    EXPECT_EQ(erase.answerCode, 0);
    // Memory that was all zero comes back equal to a default KeypadState, and the count goes from
    // 0 to 1.
    EXPECT_EQ(link.emulator.Keypad().memory, KeypadState().memory);
    EXPECT_EQ(link.emulator.Keypad().eraseCount, 1);
}

// Whatever the keypad does wrong, a failed download brings no configuration that could replace the editor's.
TEST(KeypadEmulator, FailedTransfersBringNothing) {
    struct Case {
        const char* name;
        EmulatorFaults faults;
        DeviceStatus upload;
        std::size_t uploadExchanges; // an upload stops at the first request that goes unanswered
        DeviceStatus download;
        DeviceStatus information;
    };
    // silent-from:12 answers 11 exchanges (the erase and blocks 0 to 9), and the 12th, block 10,
    // goes unanswered but is counted. With short answers, 250 = erase + 248 writes + the first
    // read-back. Missing interfaces and refused opens send nothing.
    const Case cases[] = {
        {"silent from the first exchange", Fault("silent-from:1"), DeviceStatus::UsbError, 1,
         DeviceStatus::UsbError, DeviceStatus::UsbError},
        {"silent after block 10", Fault("silent-from:12"), DeviceStatus::UsbError, 12, DeviceStatus::UsbError,
         DeviceStatus::UsbError},
        // The blocks are written, but cannot be read back.
        {"answers cut to 20 bytes", Fault("short-answers"), DeviceStatus::UsbError, 250,
         DeviceStatus::UsbError, DeviceStatus::Ok},
        {"over-long answers", Fault("long-answers"), DeviceStatus::Ok, 497, DeviceStatus::Ok,
         DeviceStatus::Ok},
        {"no configuration interface", Fault("missing-interface:ConfigInterface"), DeviceStatus::NoKeypad, 0,
         DeviceStatus::NoKeypad, DeviceStatus::NoKeypad},
        {"no access", Fault("refuse-open"), DeviceStatus::UsbError, 0, DeviceStatus::UsbError,
         DeviceStatus::UsbError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeypadState keypad;
        keypad.memory.fill(0x00);
        Link link(c.faults, keypad);
        FillConfiguration(link.configuration);

        EXPECT_EQ(UploadConfiguration(link.device, link.configuration).status, c.upload);
        EXPECT_EQ(link.emulator.ExchangeCount(), c.uploadExchanges);

        const DownloadOutcome download = DownloadConfiguration(link.device);
        EXPECT_EQ(download.status, c.download);
        // noAccess is set exactly when the fault refused the open.
        EXPECT_EQ(download.noAccess, c.faults.refuseOpen.has_value());
        if (c.download != DeviceStatus::Ok) {
            // A failed download must come back as a default configuration, image included, so it
            // cannot replace the editor's.
            EXPECT_EQ(download.configuration, DeviceConfiguration());
            EXPECT_EQ(download.configuration.image, DeviceConfiguration().image);
        }
        EXPECT_EQ(ReadDeviceInformation(link.device).status, c.information);
        EXPECT_EQ(link.emulator.OpenHandleCount(), 0u);
    }
}

TEST(KeypadEmulator, SilenceCutsTheImageReadAfterTheLastAnswer) {
    KeypadState keypad;
    keypad.memory.fill(0x00);
    Link link(Fault("silent-from:12"), keypad);
    DeviceImage image;
    image.fill(0xFF);
    ASSERT_EQ(link.device.Open(), 1);
    EXPECT_EQ(link.device.ReadImage(image), ExchangeReadFailed);
    link.device.Close();
    // With no erase first, exchange n reads block n−1. Eleven answers fill blocks 0 to 10: byte
    // 10·32+31 = 351 comes from the keypad, while byte 352, the start of block 11, keeps the 0xFF
    // fill.
    EXPECT_EQ(image[10 * 32 + 31], 0x00);
    EXPECT_EQ(image[11 * 32], 0xFF);
    EXPECT_EQ(link.emulator.ExchangeCount(), 12u);
}

TEST(KeypadEmulator, AnswerThatNeverComesTimesOutAfterOneSecond) {
    KeypadEmulator emulator({}, Fault("silent-from:1"));
    // No timeout is passed, so the default of one second applies and this test really waits that
    // long for the silent answer.
    CHidDevice device(emulator);
    EXPECT_EQ(device.AnswerTimeout(), std::chrono::milliseconds(1000));
    const InformationOutcome outcome = ReadDeviceInformation(device);
    EXPECT_EQ(outcome.status, DeviceStatus::UsbError);
    EXPECT_FALSE(outcome.exchangeOk);
    EXPECT_TRUE(outcome.lines.empty());
}

TEST(KeypadEmulator, EraseExchangeFailureStillReportsTheUntouchedAnswer) {
    Link link(Fault("silent-from:1"));
    const EraseOutcome erase = EraseConfiguration(link.device);
    EXPECT_EQ(erase.status, DeviceStatus::UsbError);
    EXPECT_TRUE(erase.exchangeFailed);
    // No answer arrived, so both codes stay 0xFF instead of reading 0, which would be a successful
    // erase as the erase test shows.
    EXPECT_EQ(erase.answerCode, 0xFF);
    EXPECT_EQ(erase.reasonCode, 0xFF);
}

TEST(KeypadEmulator, ProbeFindsOrMissesTheKeypad) {
    Link present;
    EXPECT_EQ(ProbeKeypad(present.device).status, DeviceStatus::Ok);
    // Without the keyboard interface no keypad is found, and the probe must leave none of the
    // other interfaces open.
    Link absent(Fault("missing-interface:Keyboard"));
    EXPECT_EQ(ProbeKeypad(absent.device).status, DeviceStatus::NoKeypad);
    EXPECT_EQ(absent.emulator.OpenHandleCount(), 0u);
}

} // namespace
} // namespace r27
