// Name tables of clsAVIInfo: video four-character codes and WAVE format tags.
#include "legacy/avi_info.h"
#include "legacy/avi_info_trap.h"

#include <initializer_list>

namespace {
// One name with the codes that share it; MakeCodecList expands it into one m_codecs row per code.
// An initializer_list refers to an array without owning it. That array lives as long as
// kCodecGroups because the braces initialize a static object directly, so a Group copied from a
// shorter-lived one would be left with dangling codes.
struct Group {
    // Each code has four characters, filled up with spaces on the right where needed, as in "Y8  "
    // and "RLE ". Case counts: "mJPG" and "MJPG" are separate groups with different names, so
    // folding the case would merge them. A group without codes would add no row.
    std::initializer_list<const char *> codes;
    // Must not be empty, because AddCodec takes an empty name as a request for the name of the row
    // before, and the group would then appear under its predecessor's name. The texts are plain
    // ASCII, which fromLatin1 carries over unchanged.
    const char *name;
};

// In table order; every code of a group takes the group's name.
const Group kCodecGroups[] = {
    {{"\0\0\0\0", "DIB ", "RGB ", "RAW "}, "Uncompressed"},
    {{"3IV1", "3IV2"}, "3ivx MPEG-4"},
    {{"AASC", "AFLI", "AFLC"}, "Autodesk Animator"},
    {{"ABYR"}, "Kensington camera"},
    {{"AEMI"}, "Array VideoONE MPEG-1 I-frame"},
    {{"AMPG"}, "Array VideoONE MPEG"},
    {{"ANIM"}, "Intel RDX"},
    {{"AP41"}, "AngelPotion MPEG-4"},
    {{"ASV1", "ASV2"}, "Asus video"},
    {{"ASVX"}, "Asus video 2"},
    {{"AUR2"}, "Aura 2 YUV 4:2:2"},
    {{"AURA"}, "Aura 1 YUV 4:1:1"},
    {{"BINK"}, "RAD Game Tools Bink video"},
    {{"BT20"}, "Conexant Prosumer video"},
    {{"BTCV"}, "Conexant Composite video"},
    {{"BW10"}, "Data Translation Broadway MPEG"},
    {{"CC12"}, "Intel YUV12"},
    {{"CDVC"}, "Canopus DV"},
    {{"CFCC"}, "DPS Perception"},
    {{"CGDI"}, "Microsoft Office 97 camcorder"},
    {{"CHAM"}, "Winnov Caviara Champagne"},
    {{"CJPG"}, "Creative WebCam JPEG"},
    {{"CPLA"}, "Weitek YUV 4:2:0"},
    {{"CRAM", "MSVC", "WHAM"}, "Microsoft Video 1"},
    {{"CVID"}, "Radius Cinepak"},
    {{"CWLT", "GWLT"}, "Microsoft colour WLT DIB"},
    {{"CYUV"}, "Creative Labs YUV"},
    {{"CYUY"}, "ATI YUV"},
    {{"DIV2"}, "Microsoft MPEG-4 V2 (hacked)"},
    {{"DIV3"}, "DivX 3 low motion"},
    {{"DIV4"}, "DivX 3 fast motion"},
    {{"DIV5"}, "DivX 5"},
    {{"DIVX"}, "DivX 4 and later"},
    {{"DMB1"}, "Matrox Rainbow Runner MJPEG"},
    {{"DMB2"}, "Paradigm MJPEG"},
    {{"DSVD", "DVSD"}, "Pinacle systems DV"},
    {{"DUCK"}, "Duck TrueMotion 1"},
    {{"DVE2"}, "InSoft DVE-2 videoconferencing"},
    {{"DVX1", "DVX2", "DVX3"}, "Lucent DVX video"},
    {{"DXT1", "DXT2", "DXT3", "DXT4", "DXT5", "DXTC"}, "DirectX texture compression"},
    {{"ELK0"}, "Elsa video"},
    {{"ESCP"}, "Eidos Escape"},
    {{"ETV1", "ETV2", "ETVC"}, "eTreppid video"},
    {{"FLJP"}, "D-Vision Field Encoded Motion JPEG"},
    {{"FRWA"}, "SoftLab-NSK Forward MJPEG with alpha"},
    {{"FRWD"}, "SoftLab-NSK Forward MJPEG"},
    {{"GLZW"}, "Motion LZW"},
    {{"GPEG"}, "Motion JPEG"},
    {{"H260", "H261", "H262", "H263", "H264", "H265", "H266", "H267", "H268", "H269"}, "Intel ITU H.26x"},
    {{"HFYU"}, "Huffyuv lossless"},
    {{"HMCR", "HMRR"}, "Rendition Motion Compensation Format"},
    {{"i263"}, "Intel ITU H.263"},
    {{"i420"}, "Intel Indeo 4 YUV 4:2:0"},
    {{"IAN "}, "Intel RDX"},
    {{"ICLB"}, "InSoft CellB videoconferencing"},
    {{"IGOR"}, "Power DVD"},
    {{"IJPG"}, "Intergraph JPEG"},
    {{"ILVC"}, "Intel layered video"},
    {{"ILVR"}, "ITU H.263+"},
    {{"IPDV"}, "I-O Data Giga AVI DV"},
    {{"IR21"}, "Intel Indeo 2.1"},
    {{"IV30", "IV31", "IV32", "IV33", "IV34", "IV35", "IV36", "IV37", "IV38", "IV39"}, "Ligos Indeo 3"},
    {{"IV32"}, "Ligos Indeo 3.2"},
    {{"IV40", "IV41", "IV42", "IV43", "IV44", "IV45", "IV46", "IV47", "IV48", "IV49"}, "Ligos Indeo Interactive 4"},
    {{"IV50"}, "Ligos Indeo Interactive 5"},
    {{"JPGL"}, "Pegasus lossless JPEG"},
    {{"KMVC"}, "Karl Morton video"},
    {{"LEAD"}, "LEAD Video"},
    {{"Ljpg"}, "LEAD MJPEG"},
    {{"M263"}, "Microsoft H.263"},
    {{"M261"}, "Microsoft H.261"},
    {{"MC12"}, "ATI Motion Compensation Format"},
    {{"MCAM"}, "ATI Motion Compensation Format"},
    {{"mJPG"}, "IBM Motion JPEG including Huffman Tables"},
    {{"MJPG"}, "Motion JPEG"},
    {{"MP42"}, "Microsoft MPEG-4 V2"},
    {{"MP43"}, "Microsoft MPEG-4 V3"},
    {{"MP4S"}, "Microsoft MPEG-4 (Windows Media 7)"},
    {{"MPEG"}, "Chromatic MPEG-1"},
    {{"MPG4"}, "Microsoft MPEG-4 V1"},
    {{"MPGI"}, "Sigma Designs MPEG"},
    {{"MRCA"}, "FAST Multimedia MR codec"},
    {{"MRLE", "RLE "}, "Microsoft Run Length Encoding"},
    {{"MTX1", "MTX2", "MTX3", "MTX4", "MTX5", "MTX6", "MTX7", "MTX8", "MTX9"}, "Matrox video"},
    {{"MWV1"}, "Aware Motion Wavelets"},
    {{"nAVI"}, "nAVI MPEG-4"},
    {{"NTN1"}, "Nogatech video compression 1"},
    {{"NVS0", "NVS1", "NVS2", "NVS3", "NVS4", "NVS5", "NVT0", "NVT1", "NVT2", "NVT3", "NVT4", "NVT5"},
     "Nvidia texture format"},
    {{"PDVC"}, "I-O Data DV"},
    {{"PGVV"}, "Radius video vision"},
    {{"PIM1", "PIM2"}, "Pegasus Imaging MPEG"},
    {{"PIMJ"}, "Pegasus lossless JPEG"},
    {{"PVEZ"}, "Horizons Technology PowerEZ"},
    {{"PVMM"}, "PacketVideo MPEG-4"},
    {{"PVW2"}, "Pegasus Wavelet"},
    {{"qpeq"}, "Q-Team QPEG 1.1"},
    {{"QPEG"}, "Q-Team QPEG 1.0"},
    {{"RGBT"}, "Computer Concepts 32-bit RGB with transparency"},
    {{"RT21"}, "Intel Indeo 2.1"},
    {{"rv20"}, "RealVideo G2"},
    {{"rv30"}, "RealVideo 8"},
    {{"RVX "}, "Intel RDX"},
    {{"s422"}, "Tekram VideoCap YUV 4:2:2"},
    {{"SDCC"}, "Sun Digital Camera"},
    {{"SFMC"}, "Crystal Net SFM"},
    {{"SMSC", "SMSD"}, "Radius proprietary"},
    {{"smsv"}, "WorldConnect Wavelet Video"},
    {{"SPIG"}, "Radius Spigot"},
    {{"SQZ2"}, "Microsoft VXTreme video V2"},
    {{"SV10"}, "Sorenson Media video R1"},
    {{"STVA"}, "ST CMOS imager data (Bayer)"},
    {{"STVB"}, "ST CMOS imager data (nudged Bayer)"},
    {{"STVC"}, "ST CMOS imager data (bunched)"},
    {{"STVX"}, "ST CMOS imager data (extended)"},
    {{"STVY"}, "ST CMOS imager data (extended with correction)"},
    {{"SVQ1"}, "Sorenson video"},
    {{"TLMS", "TLST", "TMIC"}, "TeraLogic motion intraframe"},
    {{"TM20"}, "Duck TrueMotion 2.0"},
    {{"TM2X"}, "Duck TrueMotion 2X"},
    {{"TMOT"}, "Horizons TrueMotion S"},
    {{"TR20"}, "Duck TrueMotion RT 2.0"},
    {{"TSCC"}, "TechSmith Screen Capture"},
    {{"TV10"}, "Tecomac low-bit-rate"},
    {{"TVJP", "TVMJ"}, "Truevision Field Encoded Motion JPEG"},
    {{"TY2C"}, "Trident decompression"},
    {{"TY2N", "TY0N"}, "Trident video"},
    {{"UCOD"}, "eMajix ClearVideo"},
    {{"ULTI"}, "IBM Ultimotion"},
    {{"V261"}, "Lucent VX2000S"},
    {{"VCR1"}, "ATI video 1"},
    {{"VCR2"}, "ATI video 2"},
    {{"VDOM"}, "VDOnet VDOWave"},
    {{"VDOW"}, "VDOLive"},
    {{"VDTZ"}, "Darim Vision VideoTizer YUV"},
    {{"VGPX"}, "VGPixel"},
    {{"VIDS"}, "Vitec Multimedia YUV 4:2:2"},
    {{"VIVO"}, "Vivo H.263"},
    {{"VIXL"}, "Miro Video XL"},
    {{"VLV1"}, "VideoLogic"},
    {{"VP30", "VP31"}, "On2 VP3"},
    {{"VX1K"}, "Lucent VX1000S video"},
    {{"VX2K"}, "Lucent VX2000S video"},
    {{"VXSP"}, "Lucent VX1000SP video"},
    {{"VYU9", "VYUY"}, "ATI YUV"},
    {{"WBVC"}, "Winbond W9960"},
    {{"WINX"}, "Winnov software compression"},
    {{"WJPG"}, "Winbond JPEG"},
    {{"WNV1"}, "Winnov hardware compression"},
    {{"x263"}, "Xirlink H.263"},
    {{"XLV0"}, "NetXL video decoder"},
    {{"XMPG"}, "Xing MPEG I-frame"},
    {{"Y41P"}, "Brooktree YUV 4:1:1"},
    {{"Y8  "}, "Grayscale video"},
    {{"YC12"}, "Intel YUV12"},
    {{"YUV8"}, "Winnov Caviar YUV8"},
    {{"YUY2"}, "Raw YUV 4:2:2"},
    {{"YUYV"}, "Canopus YUV"},
    {{"ZLIB"}, "Lossless zlib video"},
    {{"ZPEG"}, "Metheus video Zipper"},
    {{"XVID"}, "XviD open source MPEG-4"},
};

// One format number and its display name. Unlike Group, a row holds a single number, so the search
// can stop at the first match.
struct Tag {
    // Held in 32 bits so that numbers above 32767, such as 65534, stay positive and equal the
    // masked value they are compared with. A row outside 0 to 65535 could never match.
    int32_t tag;
    const char *name;
};

// The numbers ascend without repeats. The search is linear, so a new row may stand anywhere, but a
// second row with the same number would never be reached. Gaps are normal: 81 and 84 have no row
// and get the general unknown text, while 0 has a row and so a text of its own.
const Tag kAudioTags[] = {
    {0, "Unknown Microsoft format"}, {1, "Microsoft PCM"}, {2, "Microsoft ADPCM"}, {3, "Microsoft IEEE float"},
    {4, "Compaq VSELP"}, {5, "IBM CVSD"}, {6, "Microsoft a-Law"}, {7, "Microsoft u-Law"}, {8, "Microsoft DTS"},
    {9, "DRM"}, {16, "OKI ADPCM"}, {17, "Intel IMA ADPCM"}, {18, "Videologic MediaSpace ADPCM"},
    {19, "Sierra ADPCM"}, {20, "Antex G.723 ADPCM"}, {21, "DSP Solutions DigiSTD"}, {22, "DSP Solutions DigiFIX"},
    {23, "Dialogic OKI ADPCM"}, {24, "MediaVision ADPCM"}, {25, "HP CU codec"}, {32, "Yamaha ADPCM"},
    {33, "Speech Compression Sonarc"}, {34, "DSP Group TrueSpeech"}, {35, "Echo Speech EchoSC1"},
    {36, "Audiofile AF36"}, {37, "APTX"}, {38, "Audiofile AF10"}, {39, "Prosody 1612"}, {40, "LRC"},
    {48, "Dolby AC2"}, {49, "Microsoft GSM 6.10"}, {50, "MSNAudio"}, {51, "Antex ADPCME"},
    {52, "Control Resources VQLPC"}, {53, "DSP Solutions DigiREAL"}, {54, "DSP Solutions DigiADPCM"},
    {55, "Control Resources CR10"}, {56, "Natural MicroSystems VBXADPCM"}, {57, "Crystal IMA ADPCM"},
    {58, "EchoSC3"}, {59, "Rockwell ADPCM"}, {60, "Rockwell DigiTalk"}, {61, "Xebec"},
    {64, "Antex G.721 ADPCM"}, {65, "Antex G.728 CELP"}, {66, "Microsoft MSG723"}, {80, "Microsoft MPEG"},
    {82, "InSoft RT24"}, {83, "InSoft PAC"}, {85, "MPEG Layer-3"}, {89, "Lucent G.723"}, {96, "Cirrus"},
    {97, "ESS Technology ESPCM"}, {98, "Voxware"}, {99, "Canopus Atrac"}, {100, "APICOM G.726 ADPCM"},
    {101, "APICOM G.722 ADPCM"}, {103, "Microsoft DSAT display"}, {105, "Voxware Byte Aligned"},
    {112, "Voxware AC8"}, {113, "Voxware AC10"}, {114, "Voxware AC16"}, {115, "Voxware AC20"},
    {116, "Voxware MetaVoice"}, {117, "Voxware MetaSound"}, {118, "Voxware RT29HW"}, {119, "Voxware VR12"},
    {120, "Voxware VR18"}, {121, "Voxware TQ40"}, {128, "Softsound"}, {129, "Voxware TQ60"},
    {130, "Microsoft MSRT24"}, {131, "AT&T G.729A"}, {132, "Motion Pixels MVI MV12"},
    {133, "DataFusion G.726"}, {134, "DataFusion GSM610"}, {136, "Iterated Systems ISIAudio"},
    {137, "Onlive"}, {145, "Siemens SBC24"}, {146, "Sonic Foundry Dolby AC3 SPDIF"},
    {147, "MediaSonic G.723"}, {148, "Aculab Prosody 8kbps"}, {151, "ZyXEL ADPCM"},
    {152, "Philips LPCBB"}, {153, "Studer Packed"}, {160, "Malden PhonyTalk"}, {256, "Rhetorex ADPCM"},
    {257, "BeCubed IRAT"}, {273, "Vivo G.723"}, {274, "Vivo Siren"}, {291, "Digital G.723"},
    {293, "Sanyo ADPCM"}, {304, "Sipro Lab ACELP.net"}, {305, "Sipro Lab ACELP 4800"},
    {306, "Sipro Lab ACELP 8V3"}, {307, "Sipro Lab G.729"}, {308, "Sipro Lab G.729A"},
    {309, "Sipro Lab Kelvin"}, {320, "Dictaphone G.726 ADPCM"}, {336, "Qualcomm PureVoice"},
    {337, "Qualcomm HalfRate"}, {341, "Ring Zero Tubgsm"}, {352, "Windows Media Audio V1"},
    {353, "Windows Media Audio V2"}, {368, "Unisys NAP ADPCM"}, {369, "Unisys NAP u-Law"},
    {370, "Unisys NAP a-Law"}, {371, "Unisys NAP 16K"}, {512, "Creative ADPCM"},
    {514, "Creative FastSpeech8"}, {515, "Creative FastSpeech10"}, {528, "UHER ADPCM"},
    {544, "Quarterdeck"}, {560, "I-link VC"}, {576, "Aureal RAW Sport"}, {577, "ESST AC3"},
    {592, "Interactive Products HSX"}, {593, "Interactive Products RPELP"}, {608, "Consistent CS2"},
    {624, "Sony SCX"}, {768, "Fujitsu FM Towns Snd"}, {1024, "Brooktree BTV Digital"},
    {1025, "Intel Music Coder"}, {1026, "Ligos Indeo Audio"}, {1104, "QDesign Music"},
    {1664, "AT&T VME VMPCM"}, {1665, "AT&T TPC"}, {4096, "Olivetti GSM"}, {4097, "Olivetti ADPCM"},
    {4098, "Olivetti CELP"}, {4099, "Olivetti SBC"}, {4100, "Olivetti OPR"}, {4352, "Lernout & Hauspie codec"},
    {5120, "Norris Communications"}, {5376, "AT&T Soundspace Musicompress"},
    {8192, "Fast Multimedia AG DVM (AC3)"}, {65534, "Microsoft extensible"}, {65535, "Development stage codec"},
};
} // namespace

// Fills m_codecs in table order, so the three codes CRAM, MSVC and WHAM become three neighbouring
// rows with one name. A code listed in two groups gets a row from each: IV32 comes first among the
// IV30 to IV39 codes and then alone under a narrower name. A search from the front and one from
// the back would therefore find different names for it.
void clsAVIInfo::MakeCodecList()
{
    avi_info_trap::trapped("Error in MakeCodecList", [&] {
        // Emptied first, so that a repeated call rebuilds the list instead of appending every row
        // again.
        m_codecs.clear();
        for (const Group &g : kCodecGroups) {
            // Must start as true for each group. If it were set once before the outer loop, every
            // later group would pass an empty name and inherit the name of the first group.
            bool first = true;
            // fromLatin1 on a plain pointer stops at the first NUL, so the all-NUL code would turn
            // into an empty string. Testing its first character and building the string by length
            // keeps it four characters long like the others.
            for (const char *code : g.codes) {
                // The uncompressed code is four NUL characters.
                const QString c = code[0] == '\0' ? QString(4, QChar(0)) : QString::fromLatin1(code);
                // For AASC, AFLI and AFLC the calls pass the name once and then an empty string
                // twice, and AddCodec fills in the rest. This depends on order: a row added
                // between two codes of a group would hand its own name to the codes that follow.
                AddCodec(c, first ? QString::fromLatin1(g.name) : QString());
                first = false;
            }
        }
    });
}

// Appends one row without looking for an equal code already in the list. An empty name on an empty
// list has nothing to inherit and is stored as it is, so the first row added needs a name.
void clsAVIInfo::AddCodec(const QString &code, const QString &name)
{
    avi_info_trap::trapped("Error an AddCodec", [&] {
        // An empty name takes the name of the row before.
        const QString n = name.isEmpty() && !m_codecs.empty() ? m_codecs.back().name : name;
        // n is a string of its own, not a reference to the last row, so it stays valid if
        // push_back moves the rows to larger storage. The copy is cheap, since Qt strings share
        // their data until one is changed.
        m_codecs.push_back({code, n});
    });
}

// Looks the number up in kAudioTags directly, so it does not depend on MakeCodecList having run.
// The search itself cannot give an empty text: each row has a name, and numbers without a row get
// the fixed text at the end.
QString clsAVIInfo::AudiCodecFromFormat(int32_t tag)
{
    return avi_info_trap::trapped<QString>("Error in AudiCodecFromFormat", QString(), [&]() -> QString {
        // WAVE format tags are 16 bits wide. One that was read as a signed 16-bit number and then
        // widened arrives negative; the mask turns -2 back into 65534, which has a row. Higher
        // bits are dropped, so 0x10001 is looked up as 1.
        const int32_t t = tag & 0xFFFF;
        for (const Tag &a : kAudioTags)
            if (a.tag == t)
                return QString::fromLatin1(a.name);
        // Reached by numbers that fall into a gap of the table, such as 10 or 26.
        return QStringLiteral("Unknown audio format");
    });
}
