#pragma once

// Conversion between 8 kHz mono 16-bit PCM WAV files and AMR-NB files (the
// AMR storage format: "#!AMR\n", then frames), over the opencore-amr codec.
//
// Each function takes NUL-terminated paths and an optional message buffer of
// at least 100 bytes, filled on failure (left empty when a conversion simply
// found no frame). They run synchronously on the caller's thread.

// Encodes the WAV's samples in mode 7 (12.2 kbit/s); answers the number of
// frames written, 0 on failure. The WAV header is skipped without reading
// its format: the samples are taken to be 16-bit mono at 8000 Hz. While the
// recording flag is set the encoder follows a file that is still growing,
// waiting for each next whole frame; once it is cleared, a trailing partial
// frame is dropped.
int mup_wav_to_amr_file(const char* wavPath, const char* amrPath, char* message);

// Decodes every frame (each read by its own header's mode) into a WAV with
// a 48-byte header; answers the number of frames, 0 on failure. A frame
// whose mode is not one of the eight speech modes, or that is cut short,
// ends the decode as a failure; the WAV written so far stays well formed.
int mup_amr_to_wav_file(const char* amrPath, const char* wavPath, char* message);

// Sets the process-wide recording flag (non-zero while a recording that is
// converted as it grows is still running); always answers 0.
int mup_set_audio_recording(int value);

// The flag's current value.
int mup_audio_recording();
