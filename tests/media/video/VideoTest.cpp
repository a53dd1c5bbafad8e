// Background video against small videos that the ffmpeg tool makes once per run (MP4 with and
// without sound, WMV, and a red-then-blue clip for the pictures). The exported video is read
// back packet by packet with libavformat to compare its picture stream with the source's.
#include "media/export/ExportEndController.h"
#include "media/video/VideoAudioExtraction.h"
#include "media/video/VideoFrameSource.h"
#include "media/video/VideoPlayer.h"
#include "media/video/VideoSession.h"
#include "media/video/VideoUtils.h"

#include "audio/io/SoundFileReader.h"
#include "model/SegmentKind.h"
#include "model/SegmentMusicExt.h"
#include "model/VarnuDoc.h"

#include "../../model/TempFolder.h"
#include "../../model/TestSupport.h"
#include "../MediaTestSupport.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <thread>

using namespace media_test;

namespace {

// Test videos, made once.
class VideoFiles {
public:
    // A function-local static, so the ffmpeg runs happen on the first call only and every test
    // shares the same files and folder for the rest of the process.
    static VideoFiles& Get() {
        static VideoFiles files;
        return files;
    }
    // Full paths inside m_dir. ok stays false unless all five ffmpeg runs succeed, and
    // VideoTest::SetUp skips every fixture test when it is false.
    std::string withAudio, withoutAudio, wmv, colours, sound;
    bool ok = false;

private:
    // The member initialisers, including m_dir, have run before this body, so joining m_dir is
    // valid. The runs are chained with &&, so the first failing run stops the later ones and ok
    // becomes false.
    VideoFiles() {
        withAudio = m_dir / "clip.mp4";
        withoutAudio = m_dir / "silent.mp4";
        wmv = m_dir / "clip.wmv";
        colours = m_dir / "colours.mp4";
        sound = m_dir / "session.wav";
        // Both sources last 12 seconds, which is where the 12-second checks in the tests come
        // from. The sound clips use -shortest so that picture and sound end together. The picture
        // is 96 pixels wide, which OpeningReadsLengthAndSound checks.
        const std::string picture = "testsrc=size=96x64:rate=10:duration=12";
        const std::string tone = "sine=frequency=330:duration=12:sample_rate=44100";
        // The colours clip is 64x48 (4:3) at 10 frames per second: ten red frames, then ten blue.
        // With -g 5 there is a key frame every half second, so backward seeks land nearby. The
        // last run writes a 12-second stereo 16-bit WAV that the export tests use as the session
        // sound.
        ok = RunFfmpeg({"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", tone, "-c:v", "mpeg4",
                        "-c:a", "aac", "-ac", "2", "-shortest", withAudio}) &&
             RunFfmpeg({"-f", "lavfi", "-i", picture, "-c:v", "mpeg4", withoutAudio}) &&
             RunFfmpeg({"-f", "lavfi", "-i", picture, "-f", "lavfi", "-i", tone, "-c:v", "wmv2",
                        "-c:a", "wmav2", "-shortest", wmv}) &&
             RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:size=64x48:rate=10:duration=1", "-f",
                        "lavfi", "-i", "color=c=blue:size=64x48:rate=10:duration=1",
                        "-filter_complex", "[0:v][1:v]concat=n=2:v=1[v]", "-map", "[v]", "-c:v",
                        "mpeg4", "-q:v", "2", "-g", "5", colours}) &&
             RunFfmpeg({"-f", "lavfi", "-i", "sine=frequency=200:duration=12:sample_rate=44100",
                        "-ac", "2", "-c:a", "pcm_s16le", sound});
    }
    // A member, so the files stay in place for as long as the static object lives.
    TempFolder m_dir;
};

// Every packet of the first stream of `type`, as bytes.
std::vector<std::vector<std::uint8_t>> Packets(const std::string& path, AVMediaType type) {
    // The result is empty when the file cannot be opened or has no stream of the asked type. In
    // the latter case the loop never runs because stream is negative.
    std::vector<std::vector<std::uint8_t>> out;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return out;
    // This fills in stream parameters before the best stream is picked. Its return value is
    // ignored.
    avformat_find_stream_info(ctx, nullptr);
    const int stream = av_find_best_stream(ctx, type, -1, -1, nullptr, 0);
    AVPacket* p = av_packet_alloc();
    // av_read_frame returns a negative value at end of file or on a read error, and either ends
    // the loop. Packets of other streams are dropped. Each packet is unreferenced so p can be
    // reused for the next read.
    while (stream >= 0 && av_read_frame(ctx, p) >= 0) {
        if (p->stream_index == stream)
            out.emplace_back(p->data, p->data + p->size);
        av_packet_unref(p);
    }
    av_packet_free(&p);
    avformat_close_input(&ctx);
    return out;
}

// The zero defaults stand for "no audio stream found". Codec 0 is AV_CODEC_ID_NONE.
struct AudioStreamFacts {
    int codec = 0;
    double seconds = 0.0;
};

AudioStreamFacts AudioFacts(const std::string& path) {
    AudioStreamFacts facts;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    avformat_find_stream_info(ctx, nullptr);
    const int stream = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream >= 0) {
        const AVStream* st = ctx->streams[stream];
        facts.codec = st->codecpar->codec_id;
        // The duration is counted in time-base ticks. For example, 529200 ticks at a time base of
        // 1/44100 give 12.0 seconds. An unknown or non-positive duration gives 0.
        facts.seconds = st->duration > 0 ? st->duration * av_q2d(st->time_base) : 0.0;
    }
    avformat_close_input(&ctx);
    return facts;
}

class VideoTest : public ::testing::Test {
protected:
    // Skipping here means no test body ever runs against missing files. TearDown still runs
    // afterwards and resets the query.
    void SetUp() override {
        if (!m_files.ok)
            GTEST_SKIP() << "the ffmpeg tool could not make the test videos";
        // Installs this fixture's decoder-based length query globally. TearDown sets it back to
        // nullptr so that no later test keeps a pointer into a destroyed fixture.
        SetMediaLengthQuery(&m_lengths);
    }
    void TearDown() override { SetMediaLengthQuery(nullptr); }

    // Measures with the engine's decoder, as the studio does.
    class DecoderLength : public IMediaLengthQuery {
    public:
        // The length is measured by decoding the file with the engine's SoundFileReader.
        double FileSeconds(const std::string& path) override {
            return SoundFileReader::GetFileSeconds(path);
        }
    };

    // The first fixture to be constructed triggers the ffmpeg runs.
    VideoFiles& m_files = VideoFiles::Get();
    // A fresh folder per test, so outputs derived from copied videos never land in the shared
    // folder.
    TempFolder m_dir;
    // The tests read the headlines, captions and buttons of the boxes it shows, and preset its
    // answers.
    RecordingMessageBox m_box;
    DecoderLength m_lengths;
};

// Only the last dot in the file name counts as the extension start: "my.holiday" keeps its first
// dot. A dot in a folder name ("/v.d") is not an extension, and a leading-dot name like ".hidden"
// is treated as having no extension. "-varnu" is inserted before the extension, or appended when
// there is none.
TEST(VideoPaths, DerivedNamesKeepTheFolderAndNeverMatchTheSource) {
    struct Case {
        const char* video;
        const char* mp3;
        const char* exported;
    };
    const Case cases[] = {
        {"/v/clip.mp4", "/v/clip.mp3", "/v/clip-varnu.mp4"},
        {"/v/my.holiday.wmv", "/v/my.holiday.mp3", "/v/my.holiday-varnu.wmv"},
        {"/v.d/clip", "/v.d/clip.mp3", "/v.d/clip-varnu"},
        {"/v/.hidden", "/v/.hidden.mp3", "/v/.hidden-varnu"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractedAudioPath(c.video), c.mp3);
        EXPECT_EQ(ExportedVideoPath(c.video), c.exported);
    }
}

// The length is rounded to the nearest second (12.04 → 12, 12.5 → 13) and raised to at least 10.
// It is capped at 86399, one second short of a day.
TEST(VideoPaths, SessionLengthOfAVideo) {
    EXPECT_EQ(SessionSecondsOfVideo(12.04), 12);
    EXPECT_EQ(SessionSecondsOfVideo(12.5), 13);
    EXPECT_EQ(SessionSecondsOfVideo(3.0), 10);
    EXPECT_EQ(SessionSecondsOfVideo(0.0), 10);
    EXPECT_EQ(SessionSecondsOfVideo(1e9), 86399);
}

// The four Windows Media and VC-1 picture codecs pick WMA sound; the other codecs checked here
// pick AAC.
TEST(VideoCodecs, WindowsMediaVideoGetsWmaEverythingElseAac) {
    for (int id : {AV_CODEC_ID_WMV1, AV_CODEC_ID_WMV2, AV_CODEC_ID_WMV3, AV_CODEC_ID_VC1})
        EXPECT_TRUE(CVarnuVideoUtils::UsesWmaAudio(id)) << id;
    for (int id : {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4, AV_CODEC_ID_HEVC, AV_CODEC_ID_H263P})
        EXPECT_FALSE(CVarnuVideoUtils::UsesWmaAudio(id)) << id;
}

// The same info object is reused across the calls. A sound-only WAV fails because it has no
// picture stream, and a missing file fails too.
TEST_F(VideoTest, OpeningReadsLengthAndSound) {
    VideoInfo info;
    ASSERT_TRUE(CVarnuVideoUtils::OpenInput(m_files.withAudio, info));
    EXPECT_NEAR(info.seconds, 12.0, 0.1);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.width, 96);
    ASSERT_TRUE(CVarnuVideoUtils::OpenInput(m_files.withoutAudio, info));
    EXPECT_FALSE(info.hasAudio);
    EXPECT_FALSE(CVarnuVideoUtils::OpenInput(m_files.sound, info)); // no picture
    EXPECT_FALSE(CVarnuVideoUtils::OpenInput(m_dir / "missing.mp4", info));
}

// A new session starts at 1200 seconds, and a failed selection leaves both the length and the
// video path untouched. A selected video sets the length to its rounded length, 12 seconds, and
// then refuses manual length changes until the video is removed.
TEST_F(VideoTest, TheVideoFixesTheSessionLengthUntilItIsRemoved) {
    CVarnuDoc doc;
    doc.NewSession();
    EXPECT_FALSE(SelectBackgroundVideo(doc, m_dir / "missing.mp4"));
    EXPECT_EQ(m_box.LastHeadline(), "Failed to open the video.");
    EXPECT_EQ(doc.m_sessionSeconds, 1200);
    EXPECT_TRUE(doc.m_backgroundVideo.empty());

    ASSERT_TRUE(SelectBackgroundVideo(doc, m_files.withoutAudio));
    EXPECT_EQ(doc.m_sessionSeconds, 12);
    EXPECT_EQ(doc.m_backgroundVideo, m_files.withoutAudio);
    EXPECT_FALSE(doc.SetSessionLength(600));
    EXPECT_EQ(m_box.LastHeadline(),
              "The session length is set by the length of the background video.");
    EXPECT_TRUE(CheckVideoForWindow(doc));

    bool stopped = false;
    doc.SetModified(false);
    // The stop callback runs before the video is removed, and the removal marks the document
    // modified.
    ASSERT_TRUE(RemoveBackgroundVideo(doc, true, [&] { stopped = true; }));
    EXPECT_TRUE(stopped); // playback stops first
    EXPECT_EQ(m_box.LastHeadline(), "Background video was removed from the session.");
    EXPECT_TRUE(doc.IsModified());
    // Nothing to remove: said so, nothing stopped or changed.
    stopped = false;
    doc.SetModified(false);
    // Removing when there is no video returns false and leaves the modified flag as it was. The
    // later SetSessionLength succeeds again.
    EXPECT_FALSE(RemoveBackgroundVideo(doc, true, [&] { stopped = true; }));
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(m_box.LastHeadline(), "This session doesn't have a background video.");
    EXPECT_TRUE(doc.SetSessionLength(600));
    EXPECT_FALSE(CheckVideoForWindow(doc));
    EXPECT_EQ(m_box.LastHeadline(), "This session doesn't have a background video.");

    // Set directly, bypassing SelectBackgroundVideo. CheckVideoAfterOpen then fails on the missing
    // file and shows its box under the "Background Video" caption.
    doc.m_backgroundVideo = m_dir / "gone.mp4"; // as an opened session may hold it
    EXPECT_FALSE(CheckVideoAfterOpen(doc));
    EXPECT_EQ(m_box.shown.back().caption, "Background Video");
}

TEST_F(VideoTest, ExtractedSoundBecomesAnAudioFromVideoTrack) {
    // The copy puts the extracted clip.mp3 in this test's folder rather than in the shared one.
    const std::string video = m_dir / "clip.mp4";
    std::filesystem::copy_file(m_files.withAudio, video);
    CVarnuDoc doc;
    doc.NewSession();
    ASSERT_TRUE(SelectBackgroundVideo(doc, video));
    const int tracksBefore = doc.m_tracks.GetCount();

    VideoAudioExtraction extraction(doc, video);
    EXPECT_TRUE(extraction.HasAudio());
    EXPECT_EQ(extraction.NoteText(), "");
    ASSERT_TRUE(extraction.Start());
    VideoAudioExtraction::Outcome outcome = VideoAudioExtraction::Outcome::Running;
    // Poll is called repeatedly until it stops reporting Running. The test fails if PollUntil
    // returns false.
    ASSERT_TRUE(PollUntil([&] { outcome = extraction.Poll(); },
                          [&] { return outcome != VideoAudioExtraction::Outcome::Running; }));
    ASSERT_EQ(outcome, VideoAudioExtraction::Outcome::Added);
    EXPECT_DOUBLE_EQ(extraction.Progress(), 1.0);

    const std::string mp3 = m_dir / "clip.mp3";
    EXPECT_NEAR(SoundFileReader::GetFileSeconds(mp3), 12.0, 0.1);
    ASSERT_EQ(doc.m_tracks.GetCount(), tracksBefore + 1);
    // The new track is appended at index tracksBefore, after all the existing tracks.
    const CTrack* track = doc.m_tracks.Get(tracksBefore);
    EXPECT_EQ(track->m_name, "Audio from Video");
    EXPECT_EQ(track->m_kind, static_cast<int32_t>(SegmentKind::ExternalAudio));
    ASSERT_EQ(track->m_segments.GetCount(), 1);
    const auto* segment = dynamic_cast<const CSegmentMusicExt*>(track->m_segments.Get(0));
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->m_path, mp3);
    EXPECT_EQ(segment->m_start, 0.0);
    EXPECT_EQ(segment->m_end, 1.0);
    EXPECT_TRUE(segment->m_colour == track->m_colour);
    EXPECT_NEAR(segment->m_mediaSeconds, 12.0, 0.1);
    // A successful extraction shows no message at all.
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(VideoTest, AVideoWithoutSoundOffersNoExtraction) {
    CVarnuDoc doc;
    doc.NewSession();
    VideoAudioExtraction extraction(doc, m_files.withoutAudio);
    EXPECT_FALSE(extraction.HasAudio());
    EXPECT_EQ(extraction.NoteText(), "Note: The video doesn't contain any embedded audio track.");
    // Start refuses when HasAudio is false. The lower-level ExtractAudio fails at its decoder
    // stage with a single -1.0 progress report and leaves no output file.
    EXPECT_FALSE(extraction.Start());
    // Asked directly, the job fails at its decoder stage and writes nothing.
    std::vector<double> progress;
    EXPECT_EQ(CVarnuVideoUtils::ExtractAudio(
                  m_files.withoutAudio, m_dir / "x.mp3",
                  [&](double p, TypeVideoPlayerError) { progress.push_back(p); }),
              kVideoDecoder);
    EXPECT_EQ(progress, std::vector<double>{-1.0});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.mp3"));
}

TEST_F(VideoTest, ExportCopiesThePictureBitForBitAndAddsTheSessionSound) {
    struct Case {
        std::string source;
        int audioCodec;
    };
    // The sound codec follows the source: the MP4 gets AAC and the WMV gets WMAV1, in line with
    // UsesWmaAudio.
    const Case cases[] = {{m_files.withAudio, AV_CODEC_ID_AAC}, {m_files.wmv, AV_CODEC_ID_WMAV1}};
    for (const Case& c : cases) {
        // The output path is derived from a shared source, so it lands in the shared folder. It is
        // removed at the end of each case.
        const std::string output = ExportedVideoPath(c.source);
        std::vector<double> progress;
        ASSERT_EQ(CVarnuVideoUtils::ExportVideo(
                      c.source, m_files.sound, output,
                      [&](double p, TypeVideoPlayerError) { progress.push_back(p); }),
                  kVideoOk)
            << c.source;
        const auto sourcePackets = Packets(c.source, AVMEDIA_TYPE_VIDEO);
        EXPECT_FALSE(sourcePackets.empty());
        // The picture stream is compared as raw packet bytes, so any re-encoding of the picture
        // would fail this check.
        EXPECT_TRUE(Packets(output, AVMEDIA_TYPE_VIDEO) == sourcePackets) << output;
        const AudioStreamFacts audio = AudioFacts(output);
        EXPECT_EQ(audio.codec, c.audioCodec) << output;
        EXPECT_NEAR(audio.seconds, 12.0, 0.15) << output;
        // At least three progress reports are expected, never decreasing, ending with 0.9999 and
        // then 1.0.
        ASSERT_GE(progress.size(), 3u);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 0.9999);
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
        std::filesystem::remove(output);
    }
}

TEST_F(VideoTest, CancelledOrFailedExportLeavesNothingBehind) {
    const std::string video = m_dir / "clip.mp4";
    std::filesystem::copy_file(m_files.withAudio, video);
    // The cancel flag is already set when the export starts, so the export returns
    // kVideoCancelled.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(
        CVarnuVideoUtils::ExportVideo(video, m_files.sound, m_dir / "clip-varnu.mp4", {}, &cancel),
        kVideoCancelled);
    // A missing session sound makes the export fail with kVideoOpenInput.
    EXPECT_EQ(
        CVarnuVideoUtils::ExportVideo(video, m_dir / "missing.wav", m_dir / "clip-varnu.mp4", {}),
        kVideoOpenInput);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        names.push_back(entry.path().filename());
    // After both failures only the copied clip remains: no partial output and no temporary files.
    EXPECT_EQ(names, std::vector<std::string>{"clip.mp4"});
}

TEST_F(VideoTest, EndOfExportDialogExportsNextToTheVideo) {
    const std::string video = m_dir / "clip.mp4";
    std::filesystem::copy_file(m_files.withAudio, video);
    std::filesystem::copy_file(m_files.sound, m_dir / "session.wav");
    std::vector<std::string> shown;
    ExportEndHooks hooks;
    hooks.showInFolder = [&](const std::string& path) { shown.push_back(path); };

    // An empty video path only shows a message; no export starts and the controller is not busy.
    ExportEndController noVideo({m_dir.Path(), "session.wav", "", false, 0}, hooks);
    noVideo.ExportVideo();
    EXPECT_EQ(m_box.LastHeadline(), "The session doesn't include a video.");
    EXPECT_FALSE(noVideo.IsBusy());

    ExportEndController dialog({m_dir.Path(), "session.wav", video, false, 0}, hooks);
    // The preset answer is MB_Show, so the success box triggers showInFolder with the exported
    // path.
    m_box.answers = {MB_Show};
    dialog.ExportVideo();
    EXPECT_TRUE(dialog.IsExportingVideo());
    EXPECT_EQ(dialog.StatusText(), "Exporting video...");
    // While an export runs, RequestClose refuses to close the dialog.
    EXPECT_FALSE(dialog.RequestClose());
    ASSERT_TRUE(PollUntil([&] { dialog.Poll(); }, [&] { return !dialog.IsBusy(); }));
    EXPECT_EQ(m_box.LastHeadline(), "Video exported successfully.");
    EXPECT_EQ(m_box.shown.back().buttons, MB_OK | MB_Show);
    EXPECT_EQ(shown, std::vector<std::string>{m_dir / "clip-varnu.mp4"});
    EXPECT_EQ(dialog.StatusText(), "Ready");
    EXPECT_TRUE(Packets(m_dir / "clip-varnu.mp4", AVMEDIA_TYPE_VIDEO) ==
                Packets(video, AVMEDIA_TYPE_VIDEO));

    // A video that went missing fails at its first stage and says so with the number.
    ExportEndController lost({m_dir.Path(), "session.wav", m_dir / "gone.mp4", false, 0}, hooks);
    lost.ExportVideo();
    ASSERT_TRUE(PollUntil([&] { lost.Poll(); }, [&] { return !lost.IsBusy(); }));
    EXPECT_EQ(m_box.LastHeadline(), "Failed to extract audio (code 1).");
    EXPECT_EQ(m_box.shown.back().caption, "End of Export");
    EXPECT_EQ(lost.StatusText(), "Ready");
    EXPECT_EQ(shown.size(), 1u);
}

// At 10 frames per second, FrameAt returns the frame at or before the asked time: 0.55 gives the
// 0.5 frame, and 0.57 reuses that frame without decoding. A backward request (0.2) seeks, and a
// request past the end returns the last frame and sets AtEnd.
TEST_F(VideoTest, FramesFollowTheSessionTimeForwardAndBack) {
    VideoFrameSource source;
    ASSERT_TRUE(source.Open(m_files.colours));
    // Red for the first second, blue for the second.
    auto centre = [](const VideoPicture& p) {
        // The centre pixel is at row height/2 and column width/2, three bytes per pixel. isRed and
        // isBlue read the first byte as red and the third as blue.
        const std::uint8_t* px = p.pixels + (p.height / 2) * p.stride + (p.width / 2) * 3;
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    auto isRed = [](std::array<int, 3> c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
    auto isBlue = [](std::array<int, 3> c) { return c[2] > 200 && c[0] < 60 && c[1] < 60; };

    const VideoPicture& first = source.FrameAt(0.0);
    ASSERT_NE(first.pixels, nullptr);
    EXPECT_TRUE(isRed(centre(first)));
    EXPECT_TRUE(isRed(centre(source.FrameAt(0.55))));
    EXPECT_NEAR(source.FrameAt(0.55).seconds, 0.5, 1e-6);
    const auto decoded = source.FramesDecoded();
    EXPECT_NEAR(source.FrameAt(0.57).seconds, 0.5, 1e-6); // same frame: nothing decoded
    EXPECT_EQ(source.FramesDecoded(), decoded);
    EXPECT_TRUE(isBlue(centre(source.FrameAt(1.5))));
    EXPECT_TRUE(isRed(centre(source.FrameAt(0.2)))); // back: a seek
    EXPECT_NEAR(source.FrameAt(0.2).seconds, 0.2, 1e-6);
    EXPECT_TRUE(isBlue(centre(source.FrameAt(30.0)))); // after the end: the last frame
    EXPECT_TRUE(source.AtEnd());

    // A wide area: the 4:3 picture keeps its shape, centred.
    ASSERT_TRUE(source.SetTargetSize(200, 48));
    const VideoPicture& wide = source.FrameAt(30.0);
    EXPECT_EQ(wide.width, 64);
    EXPECT_EQ(wide.height, 48);
    EXPECT_EQ(wide.offsetX, 68);
    EXPECT_EQ(wide.offsetY, 0);
    ASSERT_NE(wide.pixels, nullptr);
    EXPECT_TRUE(isBlue(centre(wide)));
    ASSERT_TRUE(source.SetTargetSize(32, 100));
    EXPECT_EQ(source.FrameAt(30.0).height, 24);
    EXPECT_EQ(source.FrameAt(30.0).offsetY, 38);
}

// The player decodes on its own thread: a request returns while a decode is stalled, the
// finished picture arrives afterwards, the open results and the end of the video reach the
// caller.
TEST_F(VideoTest, ThePlayerDecodesOffTheCallersThread) {
    VideoPlayer missing;
    // A missing file gives kCannotOpen and leaves the player closed.
    EXPECT_EQ(missing.Open(m_dir / "missing.mp4"), VideoPlayer::kCannotOpen);
    EXPECT_FALSE(missing.IsOpen());

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> stalled{0};
    std::atomic<int> ends{0};
    VideoPlayer player;
    // Each end-of-video call adds its code to ends. The test expects the total to be 1 after both
    // requests past the end.
    player.SetCallbacks({}, [&](int code) { ends += code; });
    // The hook runs before each decode and blocks until release is set, so the test can hold a
    // decode in progress. stalled counts how many decodes have entered the hook.
    player.SetBeforeDecode([&] {
        ++stalled;
        released.wait();
    });
    ASSERT_EQ(player.Open(m_files.colours, 64, 48), VideoPlayer::kOpened);
    EXPECT_EQ(player.VideoWidth(), 64);

    // The decode of 1.5 s is held up; the caller asks again and goes on.
    player.Request(1.5);
    // Spin until a decode is held in the hook, so the next requests arrive while the player is
    // busy.
    while (stalled.load() == 0)
        std::this_thread::yield();
    player.Request(1.6);
    player.Request(0.35); // merged: only the newest is decoded next
    EXPECT_EQ(player.FramesDelivered(), 0u);
    VideoFrame frame;
    // No frame is available yet, which shows that Request returned without waiting for the stalled
    // decode.
    EXPECT_FALSE(player.TakeFrame(frame));
    release.set_value();

    ASSERT_TRUE(player.WaitForFrame(10000));
    ASSERT_TRUE(player.TakeFrame(frame));
    // A frame earlier than 1 second can only come from the 0.35 request, which maps to the 0.3
    // frame at 10 frames per second.
    if (frame.seconds < 1.0) // the stalled request may already have been merged
        EXPECT_NEAR(frame.seconds, 0.3, 1e-6);
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.stride) * frame.height);
    // If the stalled 1.5 frame was delivered first, wait up to 100 times 100 ms for the merged
    // 0.35 request to produce the 0.3 frame.
    for (int i = 0; i < 100 && std::abs(frame.seconds - 0.3) > 1e-6; ++i)
        if (player.WaitForFrame(100))
            player.TakeFrame(frame);
    EXPECT_NEAR(frame.seconds, 0.3, 1e-6);
    EXPECT_EQ(ends.load(), 0);

    // Past the end: the last frame, and the end is told once.
    player.Request(30.0);
    ASSERT_TRUE(player.WaitForFrame(10000));
    player.Request(31.0);
    for (int i = 0; i < 1000 && ends.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    player.Close();
    EXPECT_EQ(ends.load(), 1);
}

} // namespace
