#include "vandry/pairings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "tests/support/sandbox.h"

namespace zelkor::vandry {
namespace {

namespace fs = std::filesystem;

Fingerprint Filled(unsigned char byte) {
  Fingerprint fingerprint{};
  fingerprint.fill(byte);
  return fingerprint;
}

class PairingsTest : public tests::Sandbox {
 protected:
  [[nodiscard]] fs::path Folder() const { return ProgramFolder() / "vandry.dat"; }
};

TEST_F(PairingsTest, AreNoneAtFirst) {
  const auto all = Pairings(ProgramDir()).All();
  ASSERT_TRUE(all.Ok());
  EXPECT_TRUE(all->empty());
  EXPECT_FALSE(Pairings(ProgramDir()).IdOf(Filled(1)));
}

TEST_F(PairingsTest, TellTheIdThatAKeyBelongsTo) {
  const Pairings pairings(ProgramDir());
  ASSERT_TRUE(pairings.Add({.computerId = "lap", .fingerprint = Filled(1)}).Ok());
  ASSERT_TRUE(pairings.Add({.computerId = "office", .fingerprint = Filled(2)}).Ok());
  EXPECT_EQ(pairings.IdOf(Filled(1)), "lap");
  EXPECT_EQ(pairings.IdOf(Filled(2)), "office");
  EXPECT_FALSE(pairings.IdOf(Filled(3)));
}

TEST_F(PairingsTest, StandInAFileThatOnlyItsOwnerReads) {
  ASSERT_TRUE(Pairings(ProgramDir()).Add({.computerId = "lap", .fingerprint = Filled(0xab)}).Ok());
  std::string digits;
  for (int i = 0; i < 32; ++i) digits += "ab";
  EXPECT_EQ(ReadNative(Folder() / "paired.txt"), "lap " + digits + "\r\n");
  if (tests::HasModes()) {
    EXPECT_EQ(tests::ModeOf(Folder() / "paired.txt"), 0600U);
  }
}

TEST_F(PairingsTest, GiveAnIdOneKeyAndAKeyOneId) {
  const Pairings pairings(ProgramDir());
  ASSERT_TRUE(pairings.Add({.computerId = "lap", .fingerprint = Filled(1)}).Ok());
  ASSERT_TRUE(pairings.Add({.computerId = "lap", .fingerprint = Filled(2)}).Ok());
  EXPECT_FALSE(pairings.IdOf(Filled(1)));
  ASSERT_TRUE(pairings.Add({.computerId = "home", .fingerprint = Filled(2)}).Ok());
  EXPECT_EQ(pairings.IdOf(Filled(2)), "home");
  EXPECT_EQ(pairings.All()->size(), 1U);
}

TEST_F(PairingsTest, CanBeForgotten) {
  const Pairings pairings(ProgramDir());
  ASSERT_TRUE(pairings.Add({.computerId = "lap", .fingerprint = Filled(1)}).Ok());
  EXPECT_EQ(pairings.Remove("office").Why(), lib::Cause::NotFound);
  EXPECT_TRUE(pairings.Remove("lap").Ok());
  EXPECT_FALSE(pairings.IdOf(Filled(1)));
}

TEST_F(PairingsTest, OfADamagedFileAreNobodysAndStay) {
  const Pairings pairings(ProgramDir());
  ASSERT_TRUE(pairings.Add({.computerId = "lap", .fingerprint = Filled(1)}).Ok());
  const std::string damaged = ReadNative(Folder() / "paired.txt") + "office 12\r\n";
  WriteNative(Folder() / "paired.txt", damaged);
  EXPECT_FALSE(pairings.IdOf(Filled(1)));
  EXPECT_EQ(pairings.Add({.computerId = "home", .fingerprint = Filled(3)}).Why(), lib::Cause::Damaged);
  EXPECT_EQ(ReadNative(Folder() / "paired.txt"), damaged);
}

TEST_F(PairingsTest, KnowWhatCanBeAnId) {
  for (const char* id : {"a", "office", "lap-1", "b\xfcro"}) EXPECT_TRUE(IsComputerId(id)) << id;
  for (const char* id : {"", "toolong", "Lap", "a b", "a\\b", "a/b", "..", ".", "a:", "a*", "a\"", "a\n", " a"}) {
    EXPECT_FALSE(IsComputerId(id)) << id;
  }
}

class IdentityTest : public PairingsTest {};

TEST_F(IdentityTest, IsMadeOnceAndKept) {
  const auto first = Identity::Load(ProgramDir());
  ASSERT_TRUE(first.Ok()) << first.Failure().Message();
  const auto second = Identity::Load(ProgramDir());
  ASSERT_TRUE(second.Ok());
  EXPECT_EQ((*first)->OwnFingerprint(), (*second)->OwnFingerprint());
  if (tests::HasModes()) {
    EXPECT_EQ(tests::ModeOf(Folder() / "key.pem"), 0600U);
  }
}

TEST_F(IdentityTest, IsAnotherOnEveryComputer) {
  const auto one = Identity::Load(ProgramDir());
  fs::create_directory(Root() / "other");
  const auto other = Identity::Load(OnDriveZ(Root() / "other") + "\\");
  ASSERT_TRUE(one.Ok() && other.Ok());
  EXPECT_NE((*one)->OwnFingerprint(), (*other)->OwnFingerprint());
}

// The key of RFC 8032 section 7.1, test 1; the fingerprint as by: openssl pkey -pubout -outform DER | sha256sum.
TEST_F(IdentityTest, HasTheFingerprintThatOtherToolsGiveItsKey) {
  WriteNative(Folder() / "key.pem",
              "-----BEGIN PRIVATE KEY-----\nMC4CAQAwBQYDK2VwBCIEIJ1hsZ3v/VpguoRK9JLsLMREScVpezJpGXA7rAMcrn9g\n"
              "-----END PRIVATE KEY-----\n");
  const auto identity = Identity::Load(ProgramDir());
  ASSERT_TRUE(identity.Ok()) << identity.Failure().Message();
  EXPECT_EQ(FingerprintText((*identity)->OwnFingerprint()),
            "06e3-fd8f-da29-bb60-ab59-557d-e61e-db0a-ecdb-2311-34be-30e7-5b45-5f8e-1b79-2fa9");
}

TEST_F(IdentityTest, IsNeverReplacedWhenItCanNotBeRead) {
  for (const char* damaged : {"", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"}) {
    WriteNative(Folder() / "key.pem", damaged);
    EXPECT_FALSE(Identity::Load(ProgramDir()).Ok());
    EXPECT_EQ(ReadNative(Folder() / "key.pem"), damaged);
  }
}

TEST(FingerprintText, IsReadInTheFormsThatPeopleType) {
  const std::string text = FingerprintText(Filled(0xab));
  EXPECT_EQ(text.substr(0, 14), "abab-abab-abab");
  EXPECT_EQ(text.size(), 64 + 15U);
  EXPECT_EQ(FingerprintFromText(text), Filled(0xab));
  std::string spaced;
  for (int i = 0; i < 32; ++i) spaced += "AB:";
  EXPECT_EQ(FingerprintFromText(spaced), Filled(0xab));
  EXPECT_FALSE(FingerprintFromText(text.substr(1)));
  EXPECT_FALSE(FingerprintFromText(text + "a"));
}

}  // namespace
}  // namespace zelkor::vandry
