// How fast a press draws: the renderer as a whole process beside the plain scalar kernel of the
// outline stage, the stages one by one, the window's press, and a sharp render's time and memory.
// Run with `make bench` (a Release build).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <gif_lib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "canvas/live_canvas.h"
#include "canvas/raster_canvas.h"
#include "picture/canvas_png.h"
#include "plant/outline_stage.h"
#include "plant/plant_body.h"
#include "press/press.h"
#include "support/outcome_words.h"

namespace {

using plant::RasterCanvas;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

plant::FoliagePass Pass(double PassFactor) { return {PassFactor, 40 / PassFactor, plant::Epsilon()}; }
const double kPassFactors[] = {1, 1.45, 1.9};

// The straightforward fast program the renderer is measured against: the outline stage's 21 million
// dots, each evaluated in full from precomputed profiles (LeafPoint at +H and -H), converted to a
// pixel and plotted if it lands on a 1024 x 768 RGB picture, one after another, on one thread.
class StraightforwardPicture {
 public:
  StraightforwardPicture() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0xFFFFFFFFu) {}
  void Plot(double x, double y, std::uint32_t colour) {
    const int column = static_cast<int>(std::floor(static_cast<float>(x) / 15.0f));
    const int row = static_cast<int>(std::floor(static_cast<float>(y) / 15.0f));
    if (column >= 0 && column < kWidth && row >= 0 && row < kHeight) pixels_[row * kWidth + column] = colour;
  }
  const std::uint32_t* pixels() const { return pixels_.data(); }

 private:
  std::vector<std::uint32_t> pixels_;
};

void ScalarKernel(benchmark::State& state) {
  const plant::ProfileSamples& samples = plant::SharedProfileSamples();
  for (auto _ : state) {
    StraightforwardPicture picture;
    for (double PassFactor : kPassFactors) {
      const plant::FoliagePass pass = Pass(PassFactor);
      plant::CountingLoop<double>(0.4, pass.LeafScale + 0.2, 0.15, [&](double s) {
        for (const plant::CurveSample& sample : samples.outline) {
          for (double H : sample.H) {
            const plant::LeafPoints plus = plant::LeafPoint(pass, sample.E, H, s);
            const plant::LeafPoints minus = plant::LeafPoint(pass, sample.E, -H, s);
            picture.Plot(plus.rightX, plus.y, 0xFF008000u);
            picture.Plot(minus.rightX, minus.y, 0xFF008000u);
            picture.Plot(plus.leftX, plus.y, 0xFF008000u);
            picture.Plot(minus.leftX, minus.y, 0xFF008000u);
          }
        }
      });
    }
    benchmark::DoNotOptimize(picture.pixels());
  }
}
BENCHMARK(ScalarKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the benchmarks' outputs go: a directory of this run's own under TMPDIR, so that two runs
// never write one file, removed as the run ends.
std::string BenchFile(const std::string& name) {
  static const std::string directory = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plant-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return std::string(".");
    static const std::string made = pattern;
    std::atexit([] { rmdir(made.c_str()); });
    return pattern;
  }();
  return directory + "/" + name;
}

// Runs plant-render with the arguments; gives its peak resident memory in KiB. Its standard error
// is kept unless `quiet` (a message every run would bury the report).
long RunRenderer(const std::vector<std::string>& arguments, bool quiet = false) {
  std::vector<std::string> words = {PLANT_RENDER};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quietly;  // a digest on standard output would be mixed into the report
  posix_spawn_file_actions_init(&quietly);
  posix_spawn_file_actions_addopen(&quietly, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&quietly, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &quietly, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quietly);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void RendererProcess(benchmark::State& state) {
  const std::string scale = std::to_string(state.range(0));
  long peak = 0;
  for (auto _ : state) {
    peak = RunRenderer({"--answer", "1", "--clock", "43200.25", "--scale", scale, "--output", BenchFile("process.png")});
    if (peak < 0) state.SkipWithError("plant-render failed");
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  std::remove(BenchFile("process.png").c_str());
}
BENCHMARK(RendererProcess)->ArgName("scale")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The SHA-256 of every dot of a press, as a whole process.
void RendererDigest(benchmark::State& state) {
  for (auto _ : state) {
    if (RunRenderer({"--answer", "1", "--clock", "43200.25", "--digest"}) < 0) state.SkipWithError("plant-render failed");
  }
}
BENCHMARK(RendererDigest)->Unit(benchmark::kMillisecond)->UseRealTime();

// A run with nothing to draw: the process's start and end alone, which every render pays.
void RendererStart(benchmark::State& state) {
  for (auto _ : state) {
    if (RunRenderer({"--answer", "0", "--digest"}, true) < 0) state.SkipWithError("plant-render failed");
  }
}
BENCHMARK(RendererStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The growth of a press as an animated GIF beside the still picture of the same press: its time,
// its frames and its size.
const std::vector<std::string> kGrowthPress = {"--answer", "2", "--clock", "43200.25", "--size", "1024x625"};

void RendererStill(benchmark::State& state) {
  std::vector<std::string> arguments = kGrowthPress;
  arguments.insert(arguments.end(), {"--output", BenchFile("still.png")});
  for (auto _ : state) {
    if (RunRenderer(arguments) < 0) state.SkipWithError("plant-render failed");
  }
  std::remove(BenchFile("still.png").c_str());
}
BENCHMARK(RendererStill)->Unit(benchmark::kMillisecond)->UseRealTime();

void RendererGrowth(benchmark::State& state) {
  const std::string growthFile = BenchFile("growth.gif");
  const char* path = growthFile.c_str();
  std::vector<std::string> arguments = kGrowthPress;
  arguments.insert(arguments.end(), {"--animation", path});
  for (auto _ : state) {
    if (RunRenderer(arguments) < 0) state.SkipWithError("plant-render failed");
  }
  int error = 0;
  if (GifFileType* gif = DGifOpenFileName(path, &error)) {
    if (DGifSlurp(gif) == GIF_OK) state.counters["frames"] = gif->ImageCount;
    DGifCloseFile(gif, &error);
  }
  struct stat status {};
  if (stat(path, &status) == 0) state.counters["MB"] = static_cast<double>(status.st_size) / 1e6;
  std::remove(path);
}
BENCHMARK(RendererGrowth)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages, one by one, at 1024 x 768.
void ProfileSampling(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(plant::SampleProfiles());
}
BENCHMARK(ProfileSampling)->Unit(benchmark::kMillisecond);

void CanvasAllocation(benchmark::State& state) {
  for (auto _ : state) {
    RasterCanvas canvas(kWidth, kHeight, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(canvas.pixels());
  }
}
BENCHMARK(CanvasAllocation)->ArgName("scale")->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void OutlinesOnPixels(benchmark::State& state) {
  const plant::ProfileSamples& samples = plant::SharedProfileSamples();
  RasterCanvas canvas(kWidth, kHeight);
  for (auto _ : state) {
    for (double PassFactor : kPassFactors) plant::DrawOutlines(canvas, Pass(PassFactor), samples);
  }
}
BENCHMARK(OutlinesOnPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

void PlantBody(benchmark::State& state) {
  plant::SharedProfileSamples();
  RasterCanvas canvas(kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(plant::DrawPlantBody(canvas));
}
BENCHMARK(PlantBody)->Unit(benchmark::kMillisecond)->UseRealTime();

void PngWriting(benchmark::State& state) {
  RasterCanvas canvas(kWidth, kHeight);
  plant::DrawPlantBody(canvas);
  for (auto _ : state) {
    std::FILE* file = std::fopen(BenchFile("writing.png").c_str(), "wb");
    plant::WriteCanvasPng(file, canvas, {});
    std::fclose(file);
  }
  std::remove(BenchFile("writing.png").c_str());
}
BENCHMARK(PngWriting)->Unit(benchmark::kMillisecond);

// A whole press as the window runs it: a live canvas, the plant body, the crowns, the files.
void WindowPress(benchmark::State& state) {
  RasterCanvas canvas(kWidth, kHeight);
  plant::FrameExchange frames;
  plant::LiveCanvas live(canvas, frames);
  plant::Generator generator;
  plant::SharedProfileSamples();
  for (auto _ : state) {
    plant::PressContext context(generator);
    const plant::PressOutcome outcome = plant::DrawPlant(live, static_cast<double>(state.range(0)), context);
    if (outcome.result != plant::PressResult::kDrawn) state.SkipWithError(plant::testing::FailureWords(outcome).c_str());
  }
}
BENCHMARK(WindowPress)->Arg(1)->Arg(201)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole press of answer 1 at scale 1 on the 800 x 560 drawing area, beside a 1920 x 1080 view of
// the same picture at scale 16 (12800 x 8960 device pixels in all) over the leaves, the crown,
// the stem's foot and nothing: what a deep zoom costs against drawing the whole.
constexpr std::int64_t kDeepViews[][2] = {{4600, 6200}, {3200, 2300}, {3100, 7800}, {10880, 200}};

template <class MakeCanvas>
void PressOfAnswer1(benchmark::State& state, MakeCanvas&& makeCanvas) {
  plant::SharedProfileSamples();
  plant::Generator generator;
  for (auto _ : state) {
    RasterCanvas canvas = makeCanvas();
    plant::PressContext context(generator);
    context.clock = plant::Clock::Frozen(43200.25f);
    const plant::PressOutcome outcome = plant::DrawPlant(canvas, 1, context);
    if (outcome.result != plant::PressResult::kDrawn) state.SkipWithError(plant::testing::FailureWords(outcome).c_str());
  }
}

void WholePressAtScale1(benchmark::State& state) {
  PressOfAnswer1(state, [] { return RasterCanvas(800, 560, 1); });
}
BENCHMARK(WholePressAtScale1)->Unit(benchmark::kMillisecond)->UseRealTime();

void DeepViewAtScale16(benchmark::State& state) {
  const std::int64_t* corner = kDeepViews[state.range(0)];
  PressOfAnswer1(state, [&] { return RasterCanvas(800, 560, plant::View{16, corner[0], corner[1], 1920, 1080}); });
}
BENCHMARK(DeepViewAtScale16)->ArgName("place")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 32000 x 22400 poster of answer 1 (scale 40 over the 800 x 560 drawing area) as a whole
// process, beside writing its PNG alone from pixels already drawn: what drawing it band by band
// costs over the writing that any picture of that size needs.
void PosterProcess(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) {
    peak = RunRenderer({"--answer", "1", "--clock", "43200.25", "--size", "800x560", "--scale", "40", "--output",
                        BenchFile("poster.png")});
    if (peak < 0) state.SkipWithError("plant-render failed");
  }
  state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
  std::remove(BenchFile("poster.png").c_str());
}
BENCHMARK(PosterProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void PosterPngAlone(benchmark::State& state) {
  constexpr std::int64_t kWidth = 32000, kHeight = 22400, kBandRows = 2048;
  std::vector<RasterCanvas> bands;  // the whole poster, drawn once: 717 MB
  plant::Generator generator;
  for (std::int64_t top = 0; top < kHeight; top += kBandRows) {
    bands.emplace_back(800, 560, plant::View{40, 0, top, kWidth, std::min(kBandRows, kHeight - top)});
    plant::PressContext context(generator);
    context.clock = plant::Clock::Frozen(43200.25f);
    plant::DrawPlant(bands.back(), 1, context);
  }
  const auto rows = [&](int y, std::uint8_t* row) {
    const RasterCanvas& band = bands[static_cast<std::size_t>(y / kBandRows)];
    std::copy_n(band.pixels() + static_cast<std::size_t>(y % kBandRows) * kWidth, kWidth, row);
  };
  for (auto _ : state) {
    plant::OutputFile file(BenchFile("poster-alone.png"));
    plant::WriteCanvasRowsPng(file, static_cast<int>(kWidth), static_cast<int>(kHeight), rows, {});
    file.Commit();
  }
  std::remove(BenchFile("poster-alone.png").c_str());
}
BENCHMARK(PosterPngAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the results it reports, to say the ratios.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string& args = run.run_name.args;
      times_[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = run.GetAdjustedRealTime();
      if (run.counters.count("ratio")) counters_[run.run_name.function_name] = run.counters.at("ratio");
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summarise() const {
    const auto at = [&](const std::string& name) { return times_.count(name) ? times_.at(name) : 0.0; };
    if (at("ScalarKernel") > 0 && at("RendererProcess/scale:1") > 0) {
      std::printf("whole renderer process (answer 1, 1024x768, PNG) / scalar outline kernel: %.2f\n",
                  at("RendererProcess/scale:1") / at("ScalarKernel"));
    }
    if (at("ScalarKernel") > 0 && at("RendererDigest") > 0) {
      std::printf("--digest process / scalar outline kernel: %.2f\n", at("RendererDigest") / at("ScalarKernel"));
    }
    if (at("ScalarKernel") > 0 && at("RendererStart") > 0) {
      std::printf("a run with nothing to draw / scalar outline kernel: %.3f\n", at("RendererStart") / at("ScalarKernel"));
    }
    if (at("RendererStill") > 0 && at("RendererGrowth") > 0) {
      std::printf("growth as a GIF / still picture (answer 2, 1024x625; at most 10): %.2f\n",
                  at("RendererGrowth") / at("RendererStill"));
    }
    if (at("CrownAccessFloor") > 0 && at("CrownRepetition") > 0) {
      std::printf("a crown / the floor of its 248 scratch-file accesses, one after the other: %.2f\n",
                  at("CrownRepetition") / at("CrownAccessFloor"));
    }
    if (counters_.count("CrownAgainstFloor")) {
      std::printf("a crown / the floor of its 248 scratch-file accesses, in turn: %.2f\n", counters_.at("CrownAgainstFloor"));
    }
    double slowestView = 0;
    for (int place = 0; place < 4; ++place) slowestView = std::max(slowestView, at("DeepViewAtScale16/place:" + std::to_string(place)));
    if (slowestView > 0 && at("WholePressAtScale1") > 0) {
      std::printf("the slowest 1920x1080 view at scale 16 / the whole press at scale 1 (at most 0.5): %.2f\n",
                  slowestView / at("WholePressAtScale1"));
    }
    if (at("PosterProcess") > 0 && at("PosterPngAlone") > 0) {
      std::printf("the 32000x22400 poster, whole process / writing its PNG alone (at most 4): %.2f\n",
                  at("PosterProcess") / at("PosterPngAlone"));
    }
    if (at("WindowPress/201") > 0 && at("WindowPress/1") > 0) {
      std::printf("each further crown: %.3f ms\n", (at("WindowPress/201") - at("WindowPress/1")) / 200);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> counters_;  // a benchmark's own ratio
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summarise();
  benchmark::Shutdown();
}
