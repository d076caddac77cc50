"""Units that only the older line has (its own definitions of the QZ units come from units.py)."""

from dataclasses import dataclass, field
from typing import List, Optional

from parameters import (Param, amp_knob, db_trim, decay, discrete, eq_band, knob, level, mix, predelay, rate,
                        selector, switch, threshold, time_ms)
from units import STEREO, amp_params, guitar_amp_extras, bass_amp_extras


@dataclass
class OlderUnit:
    uid: str
    name: str
    subcategory: str
    params: List[Param]
    has_bypass: Optional[bool] = True
    tap_parameter: Optional[str] = None   # older units with a tap target carry "hasTap" true
    fixme: Optional[str] = None
    inputs: list = field(default_factory=lambda: STEREO)
    outputs: list = field(default_factory=lambda: STEREO)


def amp(uid, name, gain, extras):
    return OlderUnit(uid, name, "amp", amp_params(gain=gain) + extras, has_bypass=False)


def guitar(uid, name, gain, presence=0.5, cabinet="4x12 closed"):
    return amp(uid, name, gain, guitar_amp_extras(presence, cabinet))


def bass(uid, name, gain, compressor="Light", cabinet="4x10 closed"):
    return amp(uid, name, gain, bass_amp_extras(compressor, cabinet))


CHANNEL = selector("channel", "Channel", ["clean", "crunch", "lead"], ["CLEAN", "CRUNCH", "LEAD"], "crunch")

# The largest older unit: the full front panel of a two-channel head with its effects loop.
TWO_CHANNEL_HEAD = amp("DIRI_TwoChannelHead", "Two Channel Head", 0.6, guitar_amp_extras(0.5, "4x12 closed") + [
    amp_knob("resonance", "Resonance", 0.5), amp_knob("depth", "Depth", 0.5), amp_knob("master", "Master", 0.5),
    switch("bright", "Bright", False), CHANNEL, switch("boostOn", "Boost", False),
    knob("boostLevel", "Boost Level", 0.0, 12.0, 3.0, units="dB", shown=(0, 12, "%2.1f")),
    eq_band("eqLow", "EQ Low"), eq_band("eqMid", "EQ Mid"), eq_band("eqHigh", "EQ High"),
    switch("eqOn", "EQ", False)])

OLDER_AMPS = [
    guitar("DIRI_CrystalClean", "Crystal Clean", 0.25, 0.6, "2x12 open"),
    guitar("DIRI_CountryClean", "Country Clean", 0.3, 0.7, "1x12 open"),
    guitar("DIRI_SurfClean", "Surf Clean", 0.35, 0.6, "2x12 open"),
    guitar("DIRI_FunkClean", "Funk Clean", 0.3, 0.65, "2x12 open"),
    guitar("DIRI_MellowClean", "Mellow Clean", 0.25, 0.3, "1x12 open"),
    guitar("DIRI_EdgeCrunch", "Edge Crunch", 0.5, 0.5, "2x12 closed"),
    guitar("DIRI_ClassicRock", "Classic Rock", 0.6),
    guitar("DIRI_ArenaRock", "Arena Rock", 0.7),
    guitar("DIRI_PunkDrive", "Punk Drive", 0.75),
    guitar("DIRI_GrungeDrive", "Grunge Drive", 0.8, 0.4),
    guitar("DIRI_LiquidLead", "Liquid Lead", 0.75, 0.45),
    guitar("DIRI_FusionLead", "Fusion Lead", 0.7, 0.5),
    guitar("DIRI_ShredLead", "Shred Lead", 0.85, 0.55),
    guitar("DIRI_NuMetal", "Nu Metal", 0.9, 0.5),
    guitar("DIRI_IndustrialGain", "Industrial Gain", 0.9, 0.6),
    guitar("DIRI_ExtremeMetal", "Extreme Metal", 0.95, 0.55),
    guitar("DIRI_LoFiCombo", "Lo-Fi Combo", 0.6, 0.3, "1x10 open"),
    TWO_CHANNEL_HEAD,
    bass("DIRI_BassVintageClean", "Vintage Clean Bass", 0.35, "Off", "1x15 closed"),
    bass("DIRI_BassReggae", "Reggae Bass", 0.4, "Light", "1x15 closed"),
    bass("DIRI_BassFunk", "Funk Bass", 0.45, "Medium"),
    bass("DIRI_BassFusion", "Fusion Bass", 0.4, "Light"),
    bass("DIRI_BassDoom", "Doom Bass", 0.85, "Heavy", "8x10 closed"),
]


def reverb(uid, name, decay_default, extra=(), taper="t20r"):
    return OlderUnit(uid, name, "reverb", [level("decay", "Decay", decay_default, taper=taper),
                                           level("tone", "Tone", 0.5), mix(default=0.3)] + list(extra))


OLDER_REVERBS = [
    reverb("DIRI_TinyRoom", "Tiny Room", 0.2),
    reverb("DIRI_StudioRoom", "Studio Room", 0.35),
    reverb("DIRI_Chamber", "Chamber", 0.5, [predelay(10.0)]),
    reverb("DIRI_Church", "Church", 0.75, [predelay(30.0)], taper="t15"),
    reverb("DIRI_Cathedral", "Cathedral", 0.9, [predelay(40.0)], taper="t15"),
    reverb("DIRI_ArenaVerb", "Arena Reverb", 0.8, [predelay(35.0)]),
    reverb("DIRI_GatedVerb", "Gated Reverb", 0.4, [threshold("gate", "Gate", -40.0)]),
    reverb("DIRI_ReverseVerb", "Reverse Reverb", 0.6),
    reverb("DIRI_Ambience", "Ambience", 0.25),
    reverb("DIRI_BrightPlate", "Bright Plate", 0.55, [level("damping", "Damping", 0.2)]),
    reverb("DIRI_DarkHall", "Dark Hall", 0.7, [level("damping", "Damping", 0.7)]),
    reverb("DIRI_VintageSpring", "Vintage Spring", 0.5, [level("dwell", "Dwell", 0.5)]),
]


def delay(uid, name, time, extra=()):
    return OlderUnit(uid, name, "delay", [time_ms(default=time), level("feedback", "Feedback", 0.4),
                                          mix(default=0.3)] + list(extra), tap_parameter="time")


OLDER_DELAYS = [
    delay("DIRI_PingPongDelay", "Ping Pong Delay", 375.0, [level("spread", "Spread", 1.0)]),
    delay("DIRI_ReverseDelay", "Reverse Delay", 500.0),
    delay("DIRI_MultiTapDelay", "Multi Tap Delay", 600.0, [level("taps", "Taps", 0.5)]),
    delay("DIRI_LoFiDelay", "Lo-Fi Delay", 300.0, [level("grit", "Grit", 0.5)]),
    delay("DIRI_DuckingDelay", "Ducking Delay", 420.0, [threshold("duck", "Duck", -30.0)]),
    delay("DIRI_Slapback", "Slapback", 110.0),
]


def distortion(uid, name, gain):
    return OlderUnit(uid, name, "distortion", [level("drive", "Drive", gain), level("tone", "Tone", 0.5),
                                               level("level", "Level", 0.5)])


OLDER_DISTORTIONS = [
    distortion("DIRI_WarmDistortion", "Warm Distortion", 0.55),
    distortion("DIRI_BuzzFuzz", "Buzz Fuzz", 0.8),
    distortion("DIRI_HardClipper", "Hard Clipper", 0.7),
]

OLDER_STOMPS = [
    OlderUnit("DIRI_Slicer", "Slicer", "stomp",
              [rate(default=4.0), level("depth", "Depth", 1.0),
               selector("pattern", "Pattern", ["straight", "swing", "random"], ["STRAIGHT", "SWING", "RANDOM"],
                        "straight")], tap_parameter="rate"),
    OlderUnit("DIRI_Stutter", "Stutter", "stomp", [rate(default=6.0), mix(default=1.0)], tap_parameter="rate",
              fixme="rate range to be checked against the amplifier"),
]

OLDER_PITCH = [
    OlderUnit("DIRI_PitchShifter", "Pitch Shifter", "pitch",
              [discrete("semitones", "Semitones", -12, 12, 1, 0), mix(default=0.5)]),
]


def frequency(default):
    # Kept from the first firmware: a plain value taper and no display remap.
    return knob("frequency", "Frequency", 100.0, 8000.0, default, units="Hz", taper="t20", remap=False)


def lfo_filter(uid, name, speed, fixme=None):
    return OlderUnit(uid, name, "filter", [rate(default=speed), level("depth", "Depth", 0.6),
                                           level("resonance", "Resonance", 0.4), frequency(800.0)],
                     tap_parameter="rate", fixme=fixme)


OLDER_FILTERS = [
    lfo_filter("DIRI_AutoFilter", "Auto Filter", 1.0),
    lfo_filter("DIRI_StepFilter", "Step Filter", 4.0),
    lfo_filter("DIRI_SweepFilter", "Sweep Filter", 0.5),
    lfo_filter("DIRI_VowelFilter", "Vowel Filter", 1.5),
    lfo_filter("DIRI_ResonantFilter", "Resonant Filter", 2.0),
    lfo_filter("DIRI_RandomFilter", "Random Filter", 3.0, fixme="random source not in the firmware yet"),
    lfo_filter("DIRI_PulseFilter", "Pulse Filter", 5.0),
    lfo_filter("DIRI_TalkFilter", "Talking Filter", 1.2),
    lfo_filter("DIRI_LowPassLFO", "Low Pass LFO", 0.8),
    lfo_filter("DIRI_HighPassLFO", "High Pass LFO", 0.8, fixme="shares its look with the low pass"),
    OlderUnit("DIRI_LowPass", "Low Pass", "filter", [frequency(4000.0), level("resonance", "Resonance", 0.2)]),
    OlderUnit("DIRI_GraphicEQ", "Graphic EQ", "filter",
              [eq_band("band100", "100 Hz"), eq_band("band200", "200 Hz"), eq_band("band400", "400 Hz"),
               eq_band("band800", "800 Hz"), eq_band("band1600", "1.6 kHz"), eq_band("band3200", "3.2 kHz"),
               eq_band("band6400", "6.4 kHz"), db_trim("level", "Level")]),
    OlderUnit("DIRI_ParametricEQ", "Parametric EQ", "filter",
              [knob("freq", "Freq", 100.0, 8000.0, 1000.0, units="Hz", taper="t10", shown=(100, 8000, "%4.0f")),
               db_trim("gain", "Gain"), level("q", "Q", 0.5)], fixme="Q display range"),
]

OLDER_UTILITIES = [
    OlderUnit("DU_MonoSplit", "Mono Split", "utility", [], has_bypass=None),
    OlderUnit("DU_Balance", "Balance", "utility", [knob("balance", "Balance", -1.0, 1.0, 0.0,
                                                         shown=(-100, 100, "%+3.0f"))], has_bypass=None),
    OlderUnit("DU_LevelTrim", "Level Trim", "utility", [db_trim("trim", "Trim")], has_bypass=None),
]

OLDER_OTHERS = [
    OlderUnit("DIRI_CabinetSim", "Cabinet Sim", "cabinet",
              [selector("cabinet", "Cabinet", ["1x12 open", "2x12 open", "4x12 closed"], ["1X12", "2X12", "4X12"],
                        "4x12 closed"), level("mic", "Mic", 0.3)]),
    OlderUnit("DIRI_TunerMute", "Tuner Mute", "tuner", [switch("mute", "Mute", True)]),
]

OLDER_ONLY = (OLDER_AMPS + OLDER_REVERBS + OLDER_DELAYS + OLDER_DISTORTIONS + OLDER_STOMPS + OLDER_PITCH
              + OLDER_FILTERS + OLDER_UTILITIES + OLDER_OTHERS)
