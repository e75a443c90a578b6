// Sound: short friendly effects (16-bit WAV) and seamless city tunes and street ambience
// (Ogg Vorbis), synthesised from a few simple voices.
#include "Sound.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "Pack.h"
#include "Sheet.h"

namespace assetgen {

namespace {

// Samples per second of everything synthesised here, all of it mono. An effect of 0.18 s is 3969
// samples.
constexpr int kRate = 22050;

// Note 69 is 440 Hz and each 12 steps double the frequency, so 81 gives 880 Hz and 57 gives 220
// Hz.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Voices: a soft plucked / bell / pad tone, written into a buffer, wrapping for loops.
enum class Voice { Pluck, Bell, Pad, Square, Bass, Kick, Snare, Hat, Shaker };

// Mixes one note into buf by adding, so voices can overlap and the sum may pass 1 until normalise
// runs. Times are in seconds. For Pad, Square and Bass dur marks where the release begins; the
// other voices decay at a fixed rate, and dur only sets how early they may stop. The drum and
// shaker voices ignore hz, which is why callers pass 0.
void addNote(std::vector<float>& buf, double start, double dur, double hz, double amp, Voice v, bool wrap) {
    size_t n = buf.size();
    size_t s0 = size_t(start * kRate);
    // Leaves room for the tail after dur: a Pluck of 0.05 s may sound for up to 0.65 s.
    size_t len = size_t((dur + (v == Voice::Pad ? 0.2 : 0.6)) * kRate);
    // The noise is seeded from the start time in milliseconds, so hits at different times differ
    // while a rerun gives the same samples.
    uint32_t noise = 12345u + uint32_t(start * 1000);
    for (size_t i = 0; i < len; ++i) {
        double t = double(i) / kRate;
        double env = 0, x = 0;
        double ph = 2 * M_PI * hz * t;
        switch (v) {
            case Voice::Pluck:
                // The second factor ramps up from zero in about 3 ms, because a tone starting at
                // full level would click.
                env = std::exp(-t * 5.5) * std::min(1.0, t * 300);
                x = std::sin(ph) + 0.4 * std::sin(2 * ph) * std::exp(-t * 8) + 0.15 * std::sin(3 * ph);
                break;
            case Voice::Bell:
                env = std::exp(-t * 3.2) * std::min(1.0, t * 400);
                // The partials at 2.76 and 5.4 times the pitch are not whole multiples, which
                // gives the metallic sound. They also fade faster than the fundamental, as on a
                // struck bell.
                x = std::sin(ph) + 0.5 * std::sin(2.76 * ph) * std::exp(-t * 4) +
                    0.25 * std::sin(5.4 * ph) * std::exp(-t * 6);
                break;
            case Voice::Pad:
                env = std::min(1.0, t * 8) * (t < dur ? 1.0 : std::exp(-(t - dur) * 12));
                // The second sine is detuned by half a percent, so at 440 Hz it beats slowly
                // against the first, about twice a second.
                x = std::sin(ph) + 0.3 * std::sin(ph * 1.005 + 1) + 0.2 * std::sin(2 * ph);
                break;
            case Voice::Square:
                // The release is scaled by exp(-dur * 1.5), the level the decay has reached at
                // dur. For dur 0.25 both sides meet at about 0.69, so there is no jump.
                env = std::min(1.0, t * 200) *
                      (t < dur ? std::exp(-t * 1.5) : std::exp(-(t - dur) * 20) * std::exp(-dur * 1.5));
                // The first three odd harmonics with weights 1, 1/3 and 1/5 approximate a square
                // wave without its harsh upper partials.
                x = (std::sin(ph) + std::sin(3 * ph) / 3 + std::sin(5 * ph) / 5) * 0.8;
                break;
            case Voice::Bass:
                env = std::exp(-t * 3) * std::min(1.0, t * 200) * (t < dur ? 1.0 : std::exp(-(t - dur) * 15));
                x = std::sin(ph) + 0.2 * std::sin(2 * ph);
                break;
            case Voice::Kick:
                env = std::exp(-t * 18);
                // This is the integral of a falling frequency, 55 + 60 * exp(-30 t), so the pitch
                // drops smoothly from 115 Hz towards 55 Hz.
                x = std::sin(2 * M_PI * (55 * t + 60 * (1 - std::exp(-t * 30)) / 30));
                break;
            case Voice::Snare:
            case Voice::Hat:
            case Voice::Shaker: {
                // The multiplication is meant to wrap at 32 bits. Only the upper 24 bits are used
                // below, since the low bits of such a generator repeat quickly, and they are
                // mapped to -1 up to just under 1.
                noise = noise * 1664525u + 1013904223u;
                double r = (double(noise >> 8) / double(1u << 24)) * 2 - 1;
                // A larger number is a shorter sound: the hat falls to about a third in 17 ms, the
                // snare in 45 ms.
                double decay = v == Voice::Snare ? 22 : v == Voice::Hat ? 60 : 30;
                env = std::exp(-t * decay) * std::min(1.0, t * 600);
                x = v == Voice::Snare ? r * 0.7 + 0.3 * std::sin(2 * M_PI * 190 * t) : r * 0.5;
                break;
            }
        }
        // Stops once the tail is inaudible. The test on dur is needed because most envelopes start
        // at 0 and would otherwise end the note on its first sample.
        if (env < 1e-4 && t > dur) break;
        size_t idx = s0 + i;
        // An effect is cut off at the end of its buffer. In a loop the tail continues at the
        // start, so index 103 of 100 lands on 3 and the seam stays inaudible.
        if (idx >= n) {
            if (!wrap) break;
            idx %= n;
        }
        buf[idx] += float(x * env * amp);
    }
}

// Scales the loudest sample to peak, up or down: a maximum of 2.0 with peak 0.7 gives a factor of
// 0.35. The tiny starting value keeps a silent buffer from dividing by zero.
void normalise(std::vector<float>& buf, double peak) {
    float m = 1e-6f;
    for (float s : buf) m = std::max(m, std::fabs(s));
    float k = float(peak / m);
    for (float& s : buf) s *= k;
}

bool writeWav(const std::string& path, const std::vector<float>& buf, std::string& error) {
    std::vector<uint8_t> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    uint32_t dataLen = uint32_t(buf.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 100 samples make 200 data bytes and a size
    // of 236, in a file of 244 bytes.
    put32(36 + dataLen);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    // Bytes per second, followed by bytes per sample frame and bits per sample. All three follow
    // from mono 16-bit and must change together with it.
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(dataLen);
    // Clamping comes before the conversion, as a value beyond full scale would not fit 16 bits.
    // 1.0 becomes 32767 and -1.0 becomes -32767.
    for (float s : buf) put16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    if (!writeFile(path, out)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Encodes mono samples as a complete Ogg Vorbis stream and appends it to out, which is not cleared
// first. Returns false only when the encoder rejects the rate or quality; 0.25 is a variable
// bitrate quality, not a bitrate.
bool encodeOgg(const std::vector<float>& samples, int rate, std::vector<uint8_t>& out) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.25f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "assetgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number only has to tell apart streams within one file. Being fixed, it does not
    // make the output differ between runs.
    ogg_stream_init(&os, 0x7472656e);
    ogg_packet header, headerComm, headerCode;
    // The three header packets must come first. They are flushed before any audio is encoded,
    // because Vorbis audio has to begin on a new page.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    auto emit = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit(og);
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // At the end of the input chunk becomes 0, and writing 0 samples tells the encoder to
        // finish. Empty input reaches that on the first pass.
        size_t chunk = std::min<size_t>(1024, samples.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** b = vorbis_analysis_buffer(&vd, int(chunk));
            std::memcpy(b[0], samples.data() + pos, chunk * sizeof(float));
            vorbis_analysis_wrote(&vd, int(chunk));
            pos += chunk;
        }
        // A chunk may complete no block or several, so blocks are drained until none is ready.
        // Each then passes through the bitrate layer, which hands out the finished packets.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // After the end has been announced no more input follows, so what is left is flushed and
        // the loop ends even if no page carried the end mark.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) emit(og);
            eos = true;
        }
    }
    // Torn down in reverse order of set-up; vi goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return true;
}

// Picks a recipe by file name. Each branch has to call len before it adds notes, since addNote
// without wrapping only mixes into samples that already exist. The final normalise brings every
// effect to the same peak, so the amplitudes matter only relative to each other.
std::vector<float> synthEffect(const std::string& name) {
    std::vector<float> b;
    auto len = [&](double s) { b.assign(size_t(s * kRate), 0.f); };
    if (name == "menu_press.wav" || name == "settings_press.wav") {
        len(0.18);
        // The first letter tells the two names of this branch apart. Both play a rising fifth, 84
        // to 91 or 81 to 88.
        addNote(b, 0, 0.05, midiHz(name[0] == 'm' ? 84 : 81), 0.8, Voice::Pluck, false);
        addNote(b, 0.04, 0.05, midiHz(name[0] == 'm' ? 91 : 88), 0.5, Voice::Pluck, false);
    } else if (name == "menu_touch.wav" || name == "otherclick.wav") {
        len(0.09);
        addNote(b, 0, 0.03, midiHz(name[0] == 'm' ? 96 : 90), 0.6, Voice::Pluck, false);
        addNote(b, 0, 0.02, 0, 0.2, Voice::Hat, false);
    } else if (name == "buy.wav") {  // purchase chime
        len(0.9);
        int notes[] = {76, 80, 83, 88};
        // The notes start 80 ms apart but ring far longer, so they pile up into a major chord.
        for (int i = 0; i < 4; ++i) addNote(b, i * 0.08, 0.2, midiHz(notes[i]), 0.6, Voice::Bell, false);
    } else if (name == "enter_shop.wav") {  // door bell
        len(1.0);
        addNote(b, 0, 0.3, midiHz(88), 0.6, Voice::Bell, false);
        addNote(b, 0.18, 0.3, midiHz(84), 0.6, Voice::Bell, false);
    } else if (name == "camera.wav") {
        len(0.35);
        // A noise burst, then a click with a low thump 0.12 s later, imitate a shutter opening and
        // closing.
        addNote(b, 0, 0.05, 0, 0.9, Voice::Snare, false);
        addNote(b, 0.12, 0.05, 0, 0.7, Voice::Hat, false);
        addNote(b, 0.13, 0.05, midiHz(60), 0.3, Voice::Kick, false);
    } else if (name == "card_refill.wav") {  // rising sparkle
        len(1.0);
        for (int i = 0; i < 8; ++i) addNote(b, i * 0.06, 0.1, midiHz(72 + i * 2), 0.4, Voice::Bell, false);
    } else if (name == "sale.wav") {  // fanfare
        len(1.0);
        int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i)
            addNote(b, i * 0.1, i == 3 ? 0.35 : 0.09, midiHz(notes[i]), 0.5, Voice::Square, false);
    } else if (name == "change_item.wav") {  // whoosh
        len(0.35);
        // The fixed seed makes the noise the same on every run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-1, 1);
        float lp = 0;
        for (size_t i = 0; i < b.size(); ++i) {
            double t = double(i) / b.size();
            // The filter opens from 0.05 to 0.45 along the way, so the noise brightens, while the
            // half sine below fades it in and out.
            float k = float(0.05 + 0.4 * t);
            lp += k * (d(rng) - lp);
            b[i] = float(lp * std::sin(M_PI * t));
        }
    } else if (name == "character_press.wav") {
        len(0.4);
        addNote(b, 0, 0.1, midiHz(79), 0.6, Voice::Pluck, false);
        addNote(b, 0.08, 0.1, midiHz(86), 0.6, Voice::Pluck, false);
        addNote(b, 0.16, 0.15, midiHz(91), 0.5, Voice::Bell, false);
    } else if (name == "keyboard_type.wav") {
        len(0.07);
        addNote(b, 0, 0.02, 0, 0.8, Voice::Hat, false);
        addNote(b, 0, 0.02, midiHz(100), 0.15, Voice::Pluck, false);
    } else if (name == "round.wav") {
        len(0.6);
        addNote(b, 0, 0.3, midiHz(67), 0.6, Voice::Bell, false);
        addNote(b, 0.15, 0.3, midiHz(74), 0.5, Voice::Bell, false);
    } else if (name == "stop.wav") {  // cash pickup: coin ding
        len(0.6);
        addNote(b, 0, 0.06, midiHz(93), 0.7, Voice::Bell, false);
        addNote(b, 0.07, 0.2, midiHz(100), 0.6, Voice::Bell, false);
    } else if (name == "pickup.wav") {  // money counter tick
        len(0.08);
        addNote(b, 0, 0.03, midiHz(98), 0.6, Voice::Bell, false);
    } else if (name.find("error") != std::string::npos || name.find("buzz") != std::string::npos) {
        len(0.35);
        // Two notes a semitone apart, about 110 and 117 Hz, beat against each other and give the
        // rough buzz.
        addNote(b, 0, 0.25, midiHz(45), 0.7, Voice::Square, false);
        addNote(b, 0, 0.25, midiHz(46), 0.5, Voice::Square, false);
    } else {
        len(0.2);
        // A name without a recipe still gets a short pluck, with a pitch that depends on the
        // name's hash.
        addNote(b, 0, 0.08, midiHz(84 + int(hashName(name) % 8)), 0.6, Voice::Pluck, false);
    }
    normalise(b, 0.7);
    return b;
}

namespace {

// What sets one tune apart from another; the defaults hold wherever styleFor assigns nothing else.
struct Style {
    double bpm = 110;
    int root = 60;           // tonic
    std::vector<int> scale;  // semitone steps used by the melody
    Voice lead = Voice::Pluck;
    int beatsPerBar = 4;
    bool drums = true;
    bool shaker = false;
};

// Starts from the major scale, and each branch changes only what differs. An unknown name keeps
// the defaults apart from a tonic chosen by its hash, so it still gets a playable tune.
Style styleFor(const std::string& music) {
    Style s;
    s.scale = {0, 2, 4, 5, 7, 9, 11};
    if (music == "paris") {
        s.bpm = 150;
        s.beatsPerBar = 3;
        s.root = 65;
        s.lead = Voice::Square;
        s.drums = false;
    } else if (music == "newyork") {
        s.bpm = 118;
        s.root = 62;
        s.lead = Voice::Pluck;
    } else if (music == "hawaii") {
        s.bpm = 96;
        s.root = 67;
        s.scale = {0, 2, 4, 7, 9};
        s.lead = Voice::Pluck;
        s.shaker = true;
        s.drums = false;
    } else if (music == "milan") {
        s.bpm = 100;
        s.root = 64;
        s.lead = Voice::Pad;
        s.drums = false;
    } else if (music == "xmas") {
        s.bpm = 120;
        s.root = 67;
        s.lead = Voice::Bell;
    } else if (music == "hollywood") {
        s.bpm = 112;
        s.root = 60;
        s.lead = Voice::Square;
    } else if (music == "tokyo") {
        s.bpm = 124;
        s.root = 69;
        s.scale = {0, 2, 3, 7, 8};
        s.lead = Voice::Bell;
    } else if (music == "rio") {
        s.bpm = 126;
        s.root = 62;
        s.scale = {0, 2, 4, 7, 9};
        s.lead = Voice::Pluck;
        s.shaker = true;
    } else {
        s.root = 60 + int(hashName(music) % 7);
    }
    return s;
}

}  // namespace

// Composes an eight-bar loop. Every note is added with wrapping, so tails from the last bar sound
// into the first. The kind changes tempo, level and drums but also feeds the seed, so the menu,
// street and shop tunes of one city have melodies of their own.
std::vector<float> synthMusic(const std::string& music, const std::string& kind) {
    Style st = styleFor(music);
    double bpm = kind == "menu" ? st.bpm * 0.85 : kind == "shop" ? st.bpm * 0.95 : st.bpm;
    const int bars = 8;
    double beat = 60.0 / bpm;
    // The newyork street tune at 118 beats a minute has 32 beats of about 0.51 s, or 16.3 s in
    // all.
    double total = bars * st.beatsPerBar * beat;
    std::vector<float> buf(size_t(total * kRate), 0.f);
    std::mt19937 rng(hashName(music + "/" + kind));
    // I - vi - IV - V, twice
    const int prog[4] = {0, 9, 5, 7};
    // Indexed like prog: only the chord 9 semitones above the tonic takes a minor third.
    const bool minor[4] = {false, true, false, false};
    int deg = 2;
    for (int bar = 0; bar < bars; ++bar) {
        // Chords are counted from an octave below the tonic: with root 60 the second bar gives 48
        // + 9 = 57, and its first bass note is 45.
        int chordRoot = st.root - 12 + prog[bar % 4];
        double t0 = bar * st.beatsPerBar * beat;
        // bass and chord pad
        addNote(buf, t0, beat * 0.9, midiHz(chordRoot - 12), 0.35, Voice::Bass, true);
        if (st.beatsPerBar == 4)
            addNote(buf, t0 + 2 * beat, beat * 0.9, midiHz(chordRoot - 5), 0.3, Voice::Bass, true);
        int third = minor[bar % 4] ? 3 : 4;
        // In three-four time the first beat is left to the bass and the chord answers on the other
        // two, as in a waltz.
        for (int b = (st.beatsPerBar == 3 ? 1 : 0); b < st.beatsPerBar; ++b) {
            for (int iv : {0, third, 7})
                addNote(buf, t0 + b * beat, beat * 0.5, midiHz(chordRoot + 12 + iv),
                        kind == "menu" ? 0.07 : 0.09, st.beatsPerBar == 3 ? Voice::Pluck : Voice::Pad, true);
        }
        // melody: a stepwise walk on the scale, resting now and then. The second half repeats
        // the first phrase (so the tune is memorable) and the last bar comes home to the tonic.
        if (bar % 4 == 0) {
            // Bars 0 and 4 restart from the same seed. deg has to be reset along with it, or the
            // repeated steps would begin from another note.
            rng.seed(hashName(music + "/" + kind + "/phrase"));
            deg = 2;
        }
        int steps = st.beatsPerBar * 2;
        for (int i = 0; i < steps; ++i) {
            bool last = bar == bars - 1;
            // About one step in five rests, except the second to last of the tune, so that the
            // closing tonic is certain to sound.
            if (rng() % 5 == 0 && !(last && i == steps - 2)) continue;
            int move = int(rng() % 5) - 2;
            // The walk covers two octaves of the scale, degrees 0 to 13 with seven notes and 0 to
            // 9 with five. The clamp keeps the lookup below in range.
            deg = std::clamp(deg + move, 0, int(st.scale.size()) * 2 - 1);
            if (last && i >= steps - 2) deg = int(st.scale.size());  // the tonic, an octave up
            // With root 60 and the major scale, degree 9 is the third scale note an octave up: 60
            // + 4 + 12 = 76.
            int note = st.root + st.scale[size_t(deg) % st.scale.size()] + 12 * (deg / int(st.scale.size()));
            bool longNote = (i == steps - 1) || rng() % 4 == 0;
            addNote(buf, t0 + i * beat / 2, beat * (longNote ? 0.9 : 0.45), midiHz(note),
                    kind == "menu" ? 0.22 : 0.28, st.lead, true);
        }
        // drums
        if (st.drums && kind != "menu") {
            // Kick on even beats, snare on odd ones, and a quiet hat halfway between beats.
            for (int b = 0; b < st.beatsPerBar; ++b) {
                double tb = t0 + b * beat;
                if (b % 2 == 0)
                    addNote(buf, tb, 0.1, 0, 0.5, Voice::Kick, true);
                else
                    addNote(buf, tb, 0.1, 0, 0.25, Voice::Snare, true);
                addNote(buf, tb + beat / 2, 0.05, 0, 0.08, Voice::Hat, true);
            }
        }
        if (st.shaker)
            for (int i = 0; i < st.beatsPerBar * 4; ++i)
                addNote(buf, t0 + i * beat / 4, 0.05, 0, i % 2 ? 0.05 : 0.09, Voice::Shaker, true);
    }
    normalise(buf, 0.6);
    return buf;
}

std::vector<float> synthAmbience(const std::string& name) {
    double secs = 6;
    std::vector<float> buf(size_t(secs * kRate), 0.f);
    std::mt19937 rng(hashName(name));
    std::uniform_real_distribution<float> d(-1, 1);
    bool sea = name.find("hawaii") != std::string::npos;
    // A soft filtered noise bed, made loop-safe by cross-fading its two halves.
    float lp = 0, lp2 = 0;
    // Twice the loop's length, because the cross-fade below blends sample i with sample i + n.
    std::vector<float> bed(buf.size() * 2);
    for (size_t i = 0; i < bed.size(); ++i) {
        lp += 0.02f * (d(rng) - lp);
        lp2 += 0.3f * (lp - lp2);
        double t = double(i) / kRate;
        // The 3 s swell fits twice into the 6 s loop, so both halves are in step when they are
        // blended.
        double swell = sea ? 0.6 + 0.4 * std::sin(2 * M_PI * t / 3.0) : 1.0;
        bed[i] = float(lp2 * swell * 3.0);
    }
    size_t n = buf.size();
    for (size_t i = 0; i < n; ++i) {
        double a = double(i) / n;
        // The loop begins on bed[n] and ends close to bed[n - 1], which are neighbours in the
        // noise, so the jump back to the start is not heard.
        buf[i] = float(bed[i] * a + bed[i + n] * (1 - a));
    }
    // City life on top: birds by the sea, distant horns in Newyork, a bell in Milan.
    for (int k = 0; k < 6; ++k) {
        // Start times fall anywhere in the loop; a sound near the end wraps to the beginning.
        double t = (rng() % 1000) / 1000.0 * secs;
        if (sea || name.find("paris") != std::string::npos) {
            for (int j = 0; j < 3; ++j)
                addNote(buf, t + j * 0.08, 0.05, midiHz(96 + int(rng() % 5)), 0.05, Voice::Pluck, true);
        } else if (name.find("newyork") != std::string::npos) {
            addNote(buf, t, 0.25, midiHz(58), 0.04, Voice::Square, true);
        } else {
            addNote(buf, t, 0.4, midiHz(72 + int(rng() % 3)), 0.04, Voice::Bell, true);
        }
    }
    // A lower peak than the 0.6 of the music keeps the ambience in the background.
    normalise(buf, 0.35);
    return buf;
}

// Only queues jobs; the synthesis happens when a job's function is called. The functions therefore
// capture their names by value, as the loop variables are gone by then.
void planSounds(const World& world, Plan& plan) {
    for (const char* e :
         {"menu_press.wav", "buy.wav", "menu_touch.wav", "otherclick.wav", "enter_shop.wav", "camera.wav",
          "card_refill.wav", "settings_press.wav", "sale.wav", "change_item.wav", "character_press.wav",
          "keyboard_type.wav", "round.wav", "stop.wav", "pickup.wav"}) {
        std::string name = e;
        plan.raw(name, [name](const std::string& path, std::string& err) {
            return writeWav(path, synthEffect(name), err);
        });
    }
    // The costs of 40 and 60 passed in below, against the default of 1 for the effects, let the
    // long loops be scheduled first.
    auto ogg = [&plan](const std::string& name, std::function<std::vector<float>()> make, double cost) {
        plan.raw(
            name,
            [make](const std::string& path, std::string& err) {
                std::vector<uint8_t> bytes;
                if (!encodeOgg(make(), kRate, bytes) || !writeFile(path, bytes)) {
                    err = "cannot write " + path;
                    return false;
                }
                return true;
            },
            cost);
    };
    for (const char* a : {"hawaii_street_loop_short1.ogg", "paris_street_loop.ogg", "newyork_street_loop.ogg",
                          "milan_street_loop.ogg"}) {
        std::string name = a;
        ogg(
            name, [name] { return synthAmbience(name); }, 40);
    }
    // These two are planned even if no city uses them. The set merges cities that share a music
    // name, so each name is queued once with its three kinds.
    std::set<std::string> music = {"newyork", "paris"};
    for (const WCity& c : world.cities) music.insert(c.musicfile);
    for (const std::string& m : music)
        for (const char* kind : {"menu", "street", "shop"}) {
            std::string k = kind;
            ogg(
                m + "_" + k + ".ogg", [m, k] { return synthMusic(m, k); }, 60);
        }
}

}  // namespace assetgen
