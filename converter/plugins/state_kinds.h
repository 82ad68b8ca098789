// The containers in which an insert's stored plug-in state can be found (PluginRecord's
// state_kind). The decoder sets one; the state conversion picks its layout by it.
#pragma once
#include <cstdint>

enum StateKind : uint32_t {
    kStateNone = 0,            // nothing recognised
    kStateFabFilter = 1,       // a FabFilter block beginning "FFBS"
    kStateJuceXml = 2,         // JUCE binary-wrapped XML ("VC2!", size, text)
    kStateXmlText = 3,         // XML text beginning "<?xml"
    kStateHxmc = 4,            // a container tagged "HXMC" (state after the tag)
    kStateControlValues = 5,   // only the "elck" named control values
    kStateMetaText = 6,        // text beginning "/*@Meta"
    kStateLengthBinary = 7,    // bytes 8D 98 85 00 with a length at +8
    kStateZlib = 8,            // a zlib stream behind four 32-bit prefix words
    kStateWavesTree = 9,       // a Waves "XPst" chunk holding "<PresetChunkXMLTree"
    kStateIndexText = 10,      // text beginning "{\n\tindex = " with balanced braces
    kStateBoostArchives = 11,  // two Boost text archives in a row
    kStateHsin = 12,           // a container tagged "hsin"
    kStateClassified = 13,     // located by classification; state_label says how
};
