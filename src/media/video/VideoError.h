#pragma once
// The result of a video job step, shared by the jobs and the sound path they use.

/// Stage of a video job that failed (reported to the user as a number only).
enum TypeVideoPlayerError : int {
    kVideoOk = 0,
    kVideoOpenInput = 1,  // the video (or sound) file cannot be opened or read
    kVideoOpenOutput = 2, // the output file cannot be created or opened
    kVideoEncoder = 3,    // no encoder, or it refused the settings
    kVideoDecoder = 4,    // no audio stream, or its decoder cannot be opened
    kVideoSetup = 5,      // header, sample FIFO or resampler
    kVideoProcessing = 6, // decoding, encoding or writing failed midway
    kVideoFinishing = 7,  // the trailer or the final rename failed
    kVideoCancelled = 8,  // stopped by the user; nothing was left behind
};
