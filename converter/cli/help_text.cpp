// The --help text. The desktop application probes it for the switches it may pass: each such
// switch begins a line after two spaces and is followed by a space, a tab or the line end, so
// these lines must keep their exact shape.
#include "cli/help_text.h"

// A raw string: quotes, backslashes and line breaks stand in it as typed, and it runs until a
// closing parenthesis followed by HELP and a quote, so that sequence cannot occur in the text.
// Nothing ties the text to the parser. A switch added, renamed or dropped here needs the same
// change in kFlagWords or parse_command_line, and the defaults described must agree with what
// ConvertOptions starts with. A switch too long for the description column, such as
// --truncate-midi-to-clip, ends its line and its description starts on the next, which keeps the
// name followed by a line end.
const char* const kHelpText = R"HELP(sesquin: convert a Pro Tools session to a REAPER project

  sesquin "My Song.ptx" [-o out.rpp] [--tempo N]
          [--audio-dir "Audio Files"] [--drop-alt-takes]
          [--no-fades] [--keep-fade-clips]
          [--no-click] [--report]
          [--vstini reaper-vstplugins64.ini] [--dump-cache]
          [--params sesquin-params.tsv ...] [--want-params FILE]
          [--prefer-vst2]
          [--skip-bypassed-fx] [--offline-bypassed-fx]
          [--pt-theme auto|classic|dark]
          [--no-placeholders] [--no-aax-slots]
          [--comments project|item|none]
  sesquin --learn chain.RfxChain AAXSIGN

  BEFORE YOU START: Pro Tools does NOT need to be installed, and
  neither do its AAX plug-ins -- this reads the session file. But
  REAPER cannot load an AAX, so for a plug-in to open there you need
  its VST, VST2 or VST3 build installed. Same product, usually the
  same installer with a different box selected. An empty slot in REAPER
  is almost always that, not a failed conversion -- the settings are
  in the project either way and appear once the plug-in is there.

  --check                answer "will this session convert?" and write
                         NOTHING. Same reading, same report, no files.
                         Use it before converting, or to see exactly
                         which plug-ins you are missing.
  --skip-bypassed-fx     leave out every plug-in that was bypassed or
                         made inactive in Pro Tools.
  --prefer-vst2          load the VST2 build wherever your REAPER scan
                         has one, falling back to VST3 when it does
                         not. The default is VST3 where both are
                         installed.
  --offline-bypassed-fx  keep them in the chain but OFFLINE: no DSP,
                         no RAM, one click in REAPER to bring back.
  --pt-theme classic     clip colors as Pro Tools' Classic theme draws
                         them. The default follows the session: Dark
                         from Pro Tools 2020.11 on, Classic before.
  --no-placeholders      do not insert plug-ins whose settings could not
                         be read (they go in offline by default).
  --no-aax-slots         do not leave a named, bypassed slot where an
                         AAX-only plug-in sat. The default leaves one
                         so the chain order survives and you can see
                         exactly where a replacement goes.
  --skip-missing-fx      leave out a plug-in that is not installed for
                         REAPER on this machine (the report names each).
                         The default writes it under its own name.
  --no-click             leave out Click tracks: every track holding
                         only Click II (any number of it), whatever its
                         name, and an empty track named Click. A track
                         holding anything else stays, named in the report.
  --skip-hidden-tracks   leave out tracks hidden in Pro Tools, with their
                         clips and plug-ins, even ones that play. A hidden
                         track a written track needs (an aux it sends or
                         outputs to, a key input, its folder) is kept.
                         The report names every track left out or kept.
  --skip-inactive-tracks leave out tracks made inactive in Pro Tools
                         (silent there; by default written muted). Kept
                         the same way when a written track needs one.
  --comments MODE        where Pro Tools track comments go: project
                         (the project notes window, one line per
                         track; the default), item (a small empty
                         item at the start of each commented track,
                         notes on the item), or none.
  --keep-frozen          deliver a track frozen in Pro Tools frozen in
                         REAPER: Pro Tools' own render plays, locked, and
                         Track > Unfreeze gives back the source clips and
                         plug-ins. Off: frozen tracks convert unfrozen.
  --keep-inaudible-midi  play the MIDI Pro Tools silences: notes and
                         controllers outside a clip's boundary are written
                         unmuted (by default they are kept, muted).
  --truncate-midi-to-clip
                         cut notes at the clip edge. By default a note
                         rings its full length past the edge, as Pro
                         Tools plays it; the notes are not shortened
                         either way, only the item.
  --no-stand-ins         leave Avid's own plug-ins as named, switched-off
                         slots instead of REAPER's stock equivalents: EQ3
                         7-Band, Dyn3 Compressor/Limiter and Expander/Gate,
                         Channel Strip, and Trim's gain and one-sided
                         polarity. Clip Effects are not plug-ins and still
                         carry.
  --progress             for the app: on stderr, one line per stage
                         ("progress 2/6 tracks") while converting, then
                         "progress 6/6 done" and one summary line
                         ("summary tracks=.. clips=.. notes=.. fx=..
                         written=.. needs_look=.."). Stdout is unchanged.
                         When something went wrong on this tool's side,
                         "problem kind=<kind> <detail>" comes just before
                         the summary, which then ends "problem=1".
  --no-track-colors      leave every track in REAPER's default color.
  --plain-master         keep the Pro Tools master fader on REAPER's master,
                         also where the master has plug-ins and its fader is
                         away from 0 dB or automated (the plug-ins then run
                         before the fader, not after it as in Pro Tools).
                         Without it such a master fader is written as a
                         track of its own that every track plays through
  --plain-fades          write every fade as an ordinary REAPER fade, also
                         where no REAPER shape follows Pro Tools' curve
                         (those are otherwise written as an envelope on
                         the item).
  --no-clip-colors       leave clips in their track's color.
  --tempo-ramps [ramps|steps]
                         write each drawn tempo ramp as one REAPER linear
                         tempo point instead of the steps Pro Tools stores.
                         Beat-anchored things after a ramp (bar lines,
                         tick-based items, MIDI notes) move by a few ms,
                         which the report prints; the default (steps)
                         keeps every position exactly as computed.
  --prefer-clap          use a plug-in's CLAP build where REAPER has one AND
                         its settings can be carried to it; otherwise the
                         VST build keeps them and the report says so.
  --usage-json FILE      also write an anonymous summary of this run to
                         FILE (counts, plug-in names and how each one
                         converted; no names of yours, no paths). This
                         program sends nothing; the app sends the file
                         only for people who switched usage summaries on.
  --usage-shared         the report's PRIVACY paragraph says that summary
                         is being shared (the app passes this with it).
  --predict              accepted and ignored: since v194 every plug-in
                         the converter can name is tried, including ones
                         no rule was written for, and the report names
                         every one whose settings were predicted.
  --no-kontakt-state     insert Kontakt without its settings (they are
                         written by default; --kontakt-state is the
                         default spelled out).
  --keep-plugin-midi     keep the MIDI trigger of FabFilter Pro-C 2 and
                         Saturn 2 as saved. By default it is switched
                         off on tracks that carry MIDI, where REAPER
                         would feed the track's notes to the plug-in.
  --no-sidechain         leave out sidechain (key input) routing.
  --no-stretch           ignore elastic audio: clips play unstretched.
  --list                 print the session's tempo, sample rate, tracks
                         and buses.
  --dump-cc              print the decoded MIDI controller streams
                         (for bug reports).
  --pause / --no-pause   hold the window open when finished. On
                         Windows this is on by default (so a
                         drag-and-drop run stays readable); on
                         macOS and Linux it is off.
  --report               also write a conversion report (.txt) next to
                         the .rpp: track list, plug-ins, what needs a look.
  --within FOLDER        the project's folder lies inside FOLDER: every
                         folder between them is opened without following
                         a link and held while the project and report are
                         written. A link there, or another user's folder
                         in a folder others can write, is refused and
                         nothing is written (exit 1).
  --learn                teach this program a plug-in from a REAPER
                         .RfxChain export holding that one plug-in.
                         AAXSIGN is the 8-character signature this
                         program reports for it. Written to
                         sesquin-plugins.txt beside this program.

Or drag a .ptx file onto this program.
)HELP";
