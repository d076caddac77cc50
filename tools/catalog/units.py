"""The DSP units of both QZ families and of the older line: names, parameters and how they relate.

A QZ unit that the older line also has carries an Older record: the subcategory the older table
gives it and the parameters only the older definition has. Those are merged into every QZ node
of the unit, so the QZ definition holds their defaults too.
"""

from dataclasses import dataclass, field
from typing import List, Optional

from parameters import (Param, amp_knob, db_trim, decay, detune, discrete, eq_band, knob, level,
                        lows_highs, mix, predelay, rate, selector, switch, threshold, time_ms)


@dataclass
class Older:
    subcategory: str
    extras: List[Param] = field(default_factory=list)
    has_tap: bool = False          # older definitions carry "hasTap" only when true
    tap_parameter: Optional[str] = None


@dataclass
class Unit:
    uid: str
    name: str
    subcategory: str
    params: List[Param]
    label: Optional[str] = None     # menu label in the product profile; None: not offered
    has_tap: Optional[bool] = None  # None: no "hasTap" key
    tap_parameter: Optional[str] = None
    older: Optional[Older] = None
    order_bmt: bool = False


# ---------------------------------------------------------------------------------------------
# Amplifiers. Every QZ amplifier has the same five knobs; the older definitions of the same
# models add presence, the noise gate and the cabinet simulation, which the QZ nodes inherit.

GATE_PRESET = selector("gatePreset", "Gate", ["off", "low", "medium", "high"], ["OFF", "LOW", "MED", "HIGH"],
                       "off")
GATE_POSITION = selector("gateDetectorPosition", "Gate Detect", ["jack", "preamp", "poweramp"],
                         ["INPUT", "PRE", "POWER"], "jack")
CABSIM_TYPE = selector("cabsimType", "Cabinet",
                       ["none", "1x10 open", "1x12 open", "2x12 open", "2x12 closed", "4x12 closed",
                        "4x10 closed", "8x10 closed", "1x15 closed"],
                       ["NONE", "1X10 OPEN", "1X12 OPEN", "2X12 OPEN", "2X12 CLSD", "4X12 CLSD",
                        "4X10 CLSD", "8X10 CLSD", "1X15 CLSD"], "none",
                       minimized=["---", "110", "112", "212", "212C", "412", "410", "810", "115"])
COMPRESSOR_PRESET = selector("compressorPreset", "Compressor", ["Off", "Light", "Medium", "Heavy"],
                             ["OFF", "LIGHT", "MEDIUM", "HEAVY"], "Off")


def amp_params(gain=0.5, bass=0.5, mid=0.5, treb=0.5, volume=0.5):
    return [amp_knob("gain", "Gain", gain), amp_knob("bass", "Bass", bass), amp_knob("mid", "Mid", mid),
            amp_knob("treb", "Treble", treb), amp_knob("volume", "Volume", volume)]


def guitar_amp_extras(presence, cabinet):
    return [amp_knob("presence", "Presence", presence), GATE_PRESET,
            threshold("gateThreshold", "Gate Threshold", -60.0), GATE_POSITION,
            CABSIM_TYPE.with_default(cabinet), level("cabsimMic", "Mic Distance", 0.3),
            db_trim("cabsimLevel", "Cabinet Level", 0.0)]


def bass_amp_extras(compressor, cabinet):
    return [COMPRESSOR_PRESET.with_default(compressor), GATE_PRESET,
            threshold("gateThreshold", "Gate Threshold", -65.0), GATE_POSITION,
            CABSIM_TYPE.with_default(cabinet), level("cabsimMic", "Mic Distance", 0.2),
            db_trim("cabsimLevel", "Cabinet Level", 0.0)]


def guitar_amp(uid, name, label, gain, presence, cabinet, order_bmt=True):
    return Unit(uid, name, "amp", amp_params(gain=gain), label,
                older=Older("amp", guitar_amp_extras(presence, cabinet)), order_bmt=order_bmt)


def bass_amp(uid, name, label, gain, compressor, cabinet):
    return Unit(uid, name, "amp", amp_params(gain=gain), label,
                older=Older("amp", bass_amp_extras(compressor, cabinet)))


GUITAR_AMPS = [
    guitar_amp("DIRI_StudioClean", "Studio Clean", "STUDIO", 0.3, 0.5, "2x12 open"),
    guitar_amp("DIRI_WarmClean", "Warm Clean", "WARM CLEAN", 0.35, 0.4, "1x12 open"),
    guitar_amp("DIRI_BrightClean", "Bright Clean", "BRIGHT", 0.3, 0.7, "2x12 open"),
    guitar_amp("DIRI_JazzClean", "Jazz Clean", "JAZZ", 0.25, 0.3, "1x12 open"),
    guitar_amp("DIRI_ChimeClassA", "Chime Class A", "CHIME", 0.45, 0.6, "2x12 open"),
    guitar_amp("DIRI_SmallCombo", "Small Combo", "SMALL COMBO", 0.5, 0.5, "1x10 open"),
    guitar_amp("DIRI_VintageCrunch", "Vintage Crunch", "VINTAGE", 0.55, 0.5, "4x12 closed"),
    guitar_amp("DIRI_BritishCrunch", "British Crunch", "BRIT CRUNCH", 0.6, 0.6, "4x12 closed"),
    guitar_amp("DIRI_BluesDrive", "Blues Drive", "BLUES", 0.55, 0.45, "1x12 open"),
    guitar_amp("DIRI_BoutiqueDrive", "Boutique Drive", "BOUTIQUE", 0.6, 0.5, "2x12 closed"),
    guitar_amp("DIRI_ClassicLead", "Classic Lead", "CLASSIC", 0.7, 0.55, "4x12 closed"),
    guitar_amp("DIRI_BritishStack", "British Stack", "BRIT STACK", 0.7, 0.6, "4x12 closed"),
    guitar_amp("DIRI_HotLead", "Hot Lead", "HOT LEAD", 0.75, 0.6, "4x12 closed"),
    guitar_amp("DIRI_ModernStack", "Modern Stack", "MODERN", 0.8, 0.55, "4x12 closed"),
    guitar_amp("DIRI_HighGain", "High Gain", "HIGH GAIN", 0.85, 0.5, "4x12 closed"),
    guitar_amp("DIRI_ScoopedMetal", "Scooped Metal", "SCOOPED", 0.85, 0.45, "4x12 closed"),
    guitar_amp("DIRI_TightMetal", "Tight Metal", "TIGHT", 0.9, 0.6, "4x12 closed"),
    guitar_amp("DIRI_DoomStack", "Doom Stack", "DOOM", 0.9, 0.35, "4x12 closed"),
    guitar_amp("DIRI_GarageRock", "Garage Rock", "GARAGE", 0.65, 0.5, "2x12 closed"),
    guitar_amp("DIRI_AcousticSim", "Acoustic Sim", "ACOUSTIC", 0.2, 0.5, "none", order_bmt=False),
]

BASS_AMPS = [
    bass_amp("DIRI_BassStudio", "Bass Studio", "STUDIO", 0.4, "Light", "4x10 closed"),
    bass_amp("DIRI_BassWarmTube", "Warm Tube Bass", "WARM TUBE", 0.45, "Off", "1x15 closed"),
    bass_amp("DIRI_BassVintageTube", "Vintage Tube Bass", "VINTAGE", 0.5, "Off", "8x10 closed"),
    bass_amp("DIRI_BassClassicValve", "Classic Valve Bass", "VALVE", 0.5, "Light", "4x10 closed"),
    bass_amp("DIRI_BassSolidState", "Solid State Bass", "SOLID STATE", 0.35, "Medium", "4x10 closed"),
    bass_amp("DIRI_BassModernHiFi", "Modern Hi-Fi Bass", "HI-FI", 0.3, "Light", "4x10 closed"),
    bass_amp("DIRI_BassDriveStack", "Drive Stack Bass", "DRIVE", 0.7, "Medium", "8x10 closed"),
    bass_amp("DIRI_BassGrind", "Grind Bass", "GRIND", 0.8, "Heavy", "4x10 closed"),
    bass_amp("DIRI_BassBigCab", "Big Cabinet Bass", "BIG CAB", 0.5, "Light", "8x10 closed"),
    bass_amp("DIRI_BassDeepDub", "Deep Dub Bass", "DEEP DUB", 0.4, "Medium", "1x15 closed"),
    bass_amp("DIRI_BassPunchy", "Punchy Bass", "PUNCHY", 0.55, "Heavy", "4x10 closed"),
    bass_amp("DIRI_BassRockStack", "Rock Stack Bass", "ROCK STACK", 0.65, "Medium", "8x10 closed"),
    bass_amp("DIRI_BassSoul", "Soul Bass", "SOUL", 0.4, "Light", "1x15 closed"),
    bass_amp("DIRI_BassJazzClean", "Jazz Clean Bass", "JAZZ", 0.3, "Off", "1x15 closed"),
    bass_amp("DIRI_BassMetal", "Metal Bass", "METAL", 0.85, "Heavy", "4x10 closed"),
    bass_amp("DIRI_BassBrightSlap", "Bright Slap Bass", "SLAP", 0.45, "Medium", "4x10 closed"),
    bass_amp("DIRI_BassClassA", "Class A Bass", None, 0.5, "Off", "4x10 closed"),
    bass_amp("DIRI_BassSubBoom", "Sub Boom Bass", None, 0.6, "Light", "1x15 closed"),
]

GUITAR_TEMPLATE_AMP = "DIRI_StudioClean"
BASS_TEMPLATE_AMP = "DIRI_BassStudio"


# ---------------------------------------------------------------------------------------------
# Effects.

def effect(uid, name, sub, params, label, older_sub=None, extras=(), has_tap=None, tap=None,
           older_tap=False, in_older=True):
    older = None
    if in_older:
        older = Older(older_sub or sub, list(extras), has_tap=older_tap or has_tap is True,
                      tap_parameter=tap if (older_tap or has_tap is True) else None)
    return Unit(uid, name, sub, params, label, has_tap=has_tap, tap_parameter=tap, older=older)


def drive(uid, name, label, older_sub="distortion", extras=(), gain=0.5, tone=0.5, out=0.5, knob_name="Drive",
          cid="drive"):
    return effect(uid, name, "stomp", [level(cid, knob_name, gain), level("tone", "Tone", tone),
                                       level("level", "Level", out)], label, older_sub, extras)


def delay_unit(uid, name, label, extra_params=(), time=380.0, feedback=0.35, mixed=0.3):
    params = [time_ms(default=time), level("feedback", "Feedback", feedback), mix(default=mixed)]
    return effect(uid, name, "delay", params + list(extra_params), label, has_tap=True, tap="time")


SUBDIVISION = selector("subdivision", "Subdivision", ["quarter", "dotted eighth", "eighth", "triplet"],
                       ["1/4", "1/8 DOT", "1/8", "1/8 TRI"], "quarter", minimized=["4", "8D", "8", "8T"])


def trim():
    return [db_trim("inputTrim", "Input Trim", 0.0)]


GUITAR_STOMPS = [
    drive("DIRI_MildOverdrive", "Mild Overdrive", "MILD OD", gain=0.4),
    drive("DIRI_TransparentOD", "Transparent OD", "CLEAR OD", gain=0.35, tone=0.55),
    drive("DIRI_CrunchDistortion", "Crunch Distortion", "CRUNCH", gain=0.6),
    drive("DIRI_MetalDistortion", "Metal Distortion", "METAL DIST", gain=0.8, tone=0.6),
    drive("DIRI_VintageFuzz", "Vintage Fuzz", "VINT FUZZ", gain=0.7, knob_name="Fuzz", cid="fuzz"),
    effect("DIRI_OctaveFuzz", "Octave Fuzz", "stomp",
           [level("fuzz", "Fuzz", 0.75), level("octave", "Octave", 0.5), level("level", "Level", 0.5)],
           "OCT FUZZ", "distortion"),
    effect("DIRI_CleanBoost", "Clean Boost", "stomp",
           [knob("boost", "Boost", 0.0, 20.0, 6.0, units="dB", shown=(0, 20, "%2.1f")),
            level("tone", "Tone", 0.5)], "BOOST", "stomp"),
    effect("DIRI_StudioCompressor", "Studio Compressor", "stomp",
           [level("sustain", "Sustain", 0.5),
            selector("attack", "Attack", ["fast", "medium", "slow"], ["FAST", "MED", "SLOW"], "medium"),
            level("level", "Level", 0.5)], "COMPRESSOR", "dynamics"),
    effect("DIRI_EnvelopeWah", "Envelope Wah", "stomp",
           [level("sensitivity", "Sensitivity", 0.6), level("range", "Range", 0.5),
            level("resonance", "Resonance", 0.4)], "ENV WAH", "filter"),
    effect("DIRI_OctaveDown", "Octave Down", "stomp",
           [mix("dry", "Dry", 0.8), mix("octave1", "Octave 1", 0.5), mix("octave2", "Octave 2", 0.0)],
           "OCT DOWN", "pitch"),
    effect("DIRI_NoiseGate", "Noise Gate", "stomp",
           [threshold(default=-55.0), knob("release", "Release", 10.0, 1000.0, 150.0, units="ms",
                                           taper="t30r", shown=(10, 1000, "%4.0f"))], "GATE", "dynamics"),
]

GUITAR_MODS = [
    effect("DIRI_ClassicChorus", "Classic Chorus", "mod",
           [rate(default=0.8), level("depth", "Depth", 0.5), mix(default=0.5)], "CHORUS"),
    effect("DIRI_JetFlanger", "Jet Flanger", "mod",
           [rate(default=0.3), level("depth", "Depth", 0.6), level("feedback", "Feedback", 0.5)], "FLANGER",
           tap="rate"),
    effect("DIRI_SwirlPhaser", "Swirl Phaser", "mod",
           [rate(default=0.6), level("depth", "Depth", 0.7), level("feedback", "Feedback", 0.3)], "PHASER",
           tap="rate"),
    effect("DIRI_OptoTremolo", "Opto Tremolo", "mod",
           [rate(default=4.0), level("depth", "Depth", 0.6), level("shape", "Shape", 0.5)], "TREMOLO",
           has_tap=False, tap="rate", older_tap=True),
    effect("DIRI_SineVibrato", "Sine Vibrato", "mod", [rate(default=5.0), level("depth", "Depth", 0.4)],
           "VIBRATO", has_tap=False, tap="rate"),
    effect("DIRI_RotorCabinet", "Rotor Cabinet", "mod",
           [rate(default=1.2), level("drive", "Drive", 0.3), level("balance", "Balance", 0.5)], "ROTOR",
           tap="rate"),
    effect("DIRI_StereoDetune", "Stereo Detune", "mod",
           [detune(8.0), knob("spread", "Spread", 0.0, 40.0, 12.0, units="ms", shown=(0, 40, "%2.1f")),
            mix(default=0.5)], "DETUNE"),
]

GUITAR_DELAYS = [
    delay_unit("DIRI_DigitalDelay", "Digital Delay", "DIGITAL"),
    delay_unit("DIRI_TapeEcho", "Tape Echo", "TAPE ECHO",
               [level("wow", "Wow", 0.3), SUBDIVISION], time=320.0, feedback=0.4),
    delay_unit("DIRI_AnalogDelay", "Analog Delay", "ANALOG", [level("tone", "Tone", 0.4)], time=450.0,
               feedback=0.45, mixed=0.25),
]

GUITAR_REVERBS = [
    effect("DIRI_SmallRoom", "Small Room", "reverb", [decay(0.3), level("tone", "Tone", 0.5), mix(default=0.25)],
           "ROOM", extras=lows_highs()),
    effect("DIRI_ConcertHall", "Concert Hall", "reverb",
           [decay(0.7), predelay(25.0), level("tone", "Tone", 0.45), mix(default=0.3)], "HALL",
           extras=lows_highs(-6.0)),
    effect("DIRI_PlateReverb", "Plate Reverb", "reverb",
           [decay(0.55), level("damping", "Damping", 0.4), mix(default=0.3)], "PLATE", extras=lows_highs()),
    effect("DIRI_SpringTank", "Spring Tank", "reverb",
           [level("dwell", "Dwell", 0.5), level("tone", "Tone", 0.6), mix(default=0.3),
            selector("springs", "Springs", ["two", "three"], ["2 SPRING", "3 SPRING"], "three",
                     minimized=["2", "3"])], "SPRING", extras=lows_highs()),
    effect("DIRI_ShimmerVerb", "Shimmer Reverb", "reverb",
           [decay(0.8), level("shimmer", "Shimmer", 0.5), mix(default=0.35),
            selector("interval", "Interval", ["octave", "fifth"], ["OCTAVE", "FIFTH"], "octave",
                     minimized=["8VA", "5TH"])], "SHIMMER", extras=lows_highs(-3.0, -3.0)),
]


BASS_STOMPS = [
    effect("DIRI_BassCompressor", "Bass Compressor", "stomp",
           [level("sustain", "Sustain", 0.5), level("level", "Level", 0.5), mix("blend", "Blend", 0.7),
            selector("attack", "Attack", ["fast", "medium", "slow"], ["FAST", "MED", "SLOW"], "fast")],
           "COMPRESSOR", "stomp", trim()),
    effect("DIRI_BassOverdrive", "Bass Overdrive", "stomp",
           [level("drive", "Drive", 0.5), level("tone", "Tone", 0.5), mix("blend", "Blend", 0.6),
            level("level", "Level", 0.5)], "OVERDRIVE", "distortion", trim()),
    effect("DIRI_BassFuzz", "Bass Fuzz", "stomp",
           [level("fuzz", "Fuzz", 0.7), level("tone", "Tone", 0.45), mix("blend", "Blend", 0.5),
            level("level", "Level", 0.5)], "FUZZ", "distortion", trim()),
    drive("DIRI_BassDistortion", "Bass Distortion", "DISTORTION", extras=trim(), gain=0.65),
    effect("DIRI_BassOctaver", "Bass Octaver", "stomp",
           [mix("dry", "Dry", 0.8), mix("octave", "Octave", 0.6),
            selector("voice", "Voice", ["one", "two"], ["1 OCT", "2 OCT"], "one", minimized=["-1", "-2"])],
           "OCTAVER", "pitch", trim()),
    effect("DIRI_BassEnvelopeFilter", "Bass Envelope Filter", "stomp",
           [level("sensitivity", "Sensitivity", 0.6), level("range", "Range", 0.5),
            level("resonance", "Resonance", 0.5), mix("blend", "Blend", 0.7)], "ENV FILTER", "filter", trim()),
    effect("DIRI_BassFiveBandEQ", "Bass Five Band EQ", "stomp",
           [eq_band("band80", "80 Hz"), eq_band("band250", "250 Hz"), eq_band("band800", "800 Hz"),
            eq_band("band2500", "2.5 kHz"), eq_band("band6000", "6 kHz")], "5 BAND EQ", "filter", trim()),
    effect("DIRI_BassSynth", "Bass Synth", "stomp",
           [knob("filter", "Filter", 100.0, 5000.0, 800.0, units="Hz", taper="t10", shown=(100, 5000, "%4.0f")),
            level("resonance", "Resonance", 0.4), level("level", "Level", 0.5),
            selector("wave", "Wave", ["saw", "square", "sine"], ["SAW", "SQUARE", "SINE"], "saw")],
           "SYNTH", in_older=False),
    effect("DIRI_BassBoost", "Bass Boost", "stomp",
           [knob("boost", "Boost", 0.0, 20.0, 6.0, units="dB", shown=(0, 20, "%2.1f")), level("tone", "Tone", 0.5)],
           "BOOST", "stomp", trim()),
    effect("DIRI_BassNoiseGate", "Bass Noise Gate", "stomp",
           [threshold(default=-60.0), knob("release", "Release", 10.0, 1000.0, 200.0, units="ms", taper="t30r",
                                           shown=(10, 1000, "%4.0f"))], "GATE", "stomp", trim()),
]

BASS_MODS = [
    effect("DIRI_BassChorus", "Bass Chorus", "mod", [rate(default=0.7), level("depth", "Depth", 0.4),
                                                       mix(default=0.5)], "CHORUS", tap="rate"),
    effect("DIRI_BassFlanger", "Bass Flanger", "mod",
           [rate(default=0.25), level("depth", "Depth", 0.5), level("feedback", "Feedback", 0.4),
            mix(default=0.5)], "FLANGER", tap="rate"),
    effect("DIRI_BassPhaser", "Bass Phaser", "mod",
           [rate(default=0.5), level("depth", "Depth", 0.6), level("feedback", "Feedback", 0.3)], "PHASER",
           tap="rate"),
    effect("DIRI_BassTremolo", "Bass Tremolo", "mod", [rate(default=3.5), level("depth", "Depth", 0.5)],
           "TREMOLO", has_tap=False, tap="rate", older_tap=True),
    effect("DIRI_BassVibrato", "Bass Vibrato", "mod", [rate(default=4.5), level("depth", "Depth", 0.3)],
           "VIBRATO", has_tap=False, tap="rate"),
    effect("DIRI_BassDetune", "Bass Detune", "mod", [detune(6.0), mix(default=0.4)], "DETUNE"),
]

BASS_DELAYS = [
    delay_unit("DIRI_BassDigitalDelay", "Bass Digital Delay", "DIGITAL", time=300.0, mixed=0.25),
    delay_unit("DIRI_BassTapeEcho", "Bass Tape Echo", "TAPE ECHO", [SUBDIVISION], time=350.0),
    delay_unit("DIRI_BassAnalogDelay", "Bass Analog Delay", "ANALOG", time=420.0, mixed=0.2),
]

BASS_REVERBS = [
    effect("DIRI_BassRoom", "Bass Room", "reverb",
           [decay(0.3), mix(default=0.2),
            selector("size", "Size", ["small", "medium", "large"], ["SMALL", "MEDIUM", "LARGE"], "small")],
           "ROOM", extras=lows_highs(-6.0)),
    effect("DIRI_BassPlate", "Bass Plate", "reverb",
           [decay(0.5), level("tone", "Tone", 0.4), mix(default=0.2),
            selector("mode", "Mode", ["dark", "bright"], ["DARK", "BRIGHT"], "dark")],
           "PLATE", extras=lows_highs(-6.0)),
]


# ---------------------------------------------------------------------------------------------
# Utility units: the same eight ids in both QZ tables and in the older table.

STEREO = [{"index": 0, "displayName": "Left"}, {"index": 1, "displayName": "Right"}]
FOUR_OUTPUTS = [{"index": 0, "displayName": "Left A"}, {"index": 1, "displayName": "Right A"},
                {"index": 2, "displayName": "Left B"}, {"index": 3, "displayName": "Right B"}]
MONO = [{"index": 0, "displayName": "Mono"}]


@dataclass
class Utility:
    uid: str
    name: str
    params: List[Param]
    has_bypass: Optional[bool]
    inputs: list
    outputs: list


DEFAULT_PARAMS = [
    switch("bypass", "Bypass", None, items=["ON", "OFF"]),
    selector("bypassType", "Bypass Type", ["true", "buffered"], ["TRUE", "BUFFERED"], None),
    switch("clipState", "Clip", None),
    knob("tapTime", "Tap Time", 0.0, 2000.0, None, units="ms", shown=(0, 2000, "%4.0f")),
    switch("muteInput", "Mute Input", None),
    switch("muteOutput", "Mute Output", None),
]

UTILITIES = [
    Utility("DIRI_Passthru", "EMPTY", [], True, STEREO, STEREO),
    Utility("DU_StereoAdder", "Stereo Adder", [db_trim("levelA", "Level A"), db_trim("levelB", "Level B")], None,
            STEREO, FOUR_OUTPUTS),
    Utility("DU_StereoMixer", "Stereo Mixer",
            [db_trim("levelA", "Level A"), db_trim("levelB", "Level B"),
             knob("panA", "Pan A", -1.0, 1.0, 0.0, shown=(-100, 100, "%+3.0f")),
             knob("panB", "Pan B", -1.0, 1.0, 0.0, shown=(-100, 100, "%+3.0f"))], None, STEREO, FOUR_OUTPUTS),
    Utility("Default", "unknown", DEFAULT_PARAMS, None, [], []),
    Utility("Fanout2", "Fan Out", [], None, STEREO, STEREO),
    Utility("PassthruMono", "Pass Mono", [], None, MONO, MONO),
    Utility("PassthruStereo", "Pass Stereo", [], None, STEREO, STEREO),
    Utility("Sum2", "Sum", [], None, STEREO, STEREO),
]


GUITAR_UNITS = GUITAR_AMPS + GUITAR_STOMPS + GUITAR_MODS + GUITAR_DELAYS + GUITAR_REVERBS
BASS_UNITS = BASS_AMPS + BASS_STOMPS + BASS_MODS + BASS_DELAYS + BASS_REVERBS
