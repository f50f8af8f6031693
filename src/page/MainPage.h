#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/vortaItem.h"
#include "model/vortaViewModel.h"
#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyChanged.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "platform/system/BackRequestedEventArgs.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/IComponentConnector.h"
#include "platform/xaml/IComponentConnector2.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/ItemClickEventArgs.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/NavigationEventArgs.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/RoutedEventArgs.h"
#include "platform/xaml/ScrollViewer.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/WebViewNavigationFailedEventArgs.h"
#include "platform/xaml/WebViewNavigationStartingEventArgs.h"

namespace vorta_scanner_free {

// The application's only page: the home view with the libraries and the free
// space, the scan of a picked folder, the current-folder view with its
// navigation, and the selection, delete and open commands.
//
// Everything runs on the UI thread. The asynchronous members interleave at
// their waits and read the page's state afresh after each of them.
class MainPage : public platform::xaml::Page,
                 public platform::xaml::IComponentConnector,
                 public platform::xaml::IComponentConnector2 {
 public:
  using ObjectPtr = platform::foundation::ObjectPtr;
  using IAsyncAction = platform::foundation::IAsyncAction;
  template <class T>
  using IAsyncOperation = platform::foundation::IAsyncOperation<T>;
  using StorageFolderPtr = platform::storage::StorageFolderPtr;
  using StorageFilePtr = platform::storage::StorageFilePtr;

  MainPage();
  ~MainPage() override;
  MainPage(const MainPage&) = delete;
  MainPage& operator=(const MainPage&) = delete;

  std::string GetRuntimeClassName() const override { return "vorta_scanner_free.MainPage"; }

  // ---- construction and markup ----
  void InitializeComponent();
  void Connect(std::int32_t connectionId, const ObjectPtr& target) override;
  std::shared_ptr<platform::xaml::IComponentConnector> GetBindingConnector(std::int32_t connectionId,
                                                                           const ObjectPtr& target) override;
  void Page_Loaded(const ObjectPtr& sender, const platform::xaml::RoutedEventArgs& e);
  // The delete button, as the markup type information lists it.
  platform::xaml::ButtonPtr _DeleteButton() const { return buttonDelete; }

  // ---- folder scan, list order and bar scale ----
  IAsyncAction scanFolder(StorageFolderPtr folder, vortaItemPtr vortaParent);
  void addVortaToTop(const vortaItemPtr& item, const vortaItemListPtr& list);
  void sortTopVorta(const vortaItemListPtr& list);
  void resetMax();
  void invalidateMax(const vortaItemPtr& item);
  bool isListViewScrolledToTop();
  void scrollListViewToTop();
  static platform::xaml::ScrollViewerPtr GetScrollViewer(const platform::xaml::DependencyObjectPtr& e);

  // ---- library scans, busy indicators and cancel ----
  IAsyncAction addDefaultFolders();
  void buttonCancel_Click(const ObjectPtr& sender, const platform::xaml::RoutedEventArgs& e);
  void startTask();
  void stopTask();

  // ---- current-folder view and navigation ----
  platform::foundation::fire_and_forget setCurrentVorta(vortaItemPtr vorta);
  void updateCurrentFolderInfo();
  void updateVortaCurrent(platform::foundation::Object* sender,
                          const platform::foundation::PropertyChangedEventArgs& e);
  void buttonBack_Click(platform::foundation::Object* sender, platform::system::BackRequestedEventArgs& e);
  void buttonHome_Click(const ObjectPtr& sender, const platform::xaml::RoutedEventArgs& e);
  void ListView_ItemClick(const ObjectPtr& sender, const platform::xaml::ItemClickEventArgs& e);
  void Button_Click(const ObjectPtr& sender, const platform::xaml::RoutedEventArgs& e);
  void foundOne_ViewChanging(const ObjectPtr& sender, const ObjectPtr& e);
  void Scrolling(const ObjectPtr& sender, const ObjectPtr& e);

  // ---- selection, delete and open ----
  void toggleDeleteButton();
  void CheckBox_Checked(const ObjectPtr& sender, const platform::xaml::RoutedEventArgs& e);
  platform::foundation::fire_and_forget buttonDelete_Click(ObjectPtr sender,
                                                           platform::xaml::RoutedEventArgs e);
  platform::foundation::fire_and_forget buttonOpen_Click(ObjectPtr sender, platform::xaml::RoutedEventArgs e);

  // ---- folder picking ----
  platform::foundation::fire_and_forget buttonScan_Click(ObjectPtr sender, platform::xaml::RoutedEventArgs e);

  // ---- outreach: promotion web view, remote review switch, help ----
  // Defined in MainPageOutreach.cpp.
  void showNextCreative();
  void webView_LoadCompleted(const ObjectPtr& sender, const platform::xaml::NavigationEventArgs& e);
  void webView_NavigationFailed(const ObjectPtr& sender,
                                const platform::xaml::WebViewNavigationFailedEventArgs& e);
  void webview_NavigationStarting(const platform::xaml::WebViewPtr& sender,
                                  const platform::xaml::WebViewNavigationStartingEventArgs& args);
  platform::foundation::fire_and_forget setupState();
  void displayStars();
  void hideStars();
  platform::foundation::fire_and_forget buttonHelp_Click(ObjectPtr sender, platform::xaml::RoutedEventArgs e);

  // ---- page state, in declaration order ----
  std::shared_ptr<vortaViewModel> vortas;
  vortaItemPtr vortaCurrent;
  vortaItemPtr vortaPictures;
  vortaItemPtr vortaMusic;
  vortaItemPtr vortaVideos;
  vortaItemPtr vortaCustom;
  vortaItemPtr vortaFree;
  double localMax = 10.0;
  bool scanCanceled = false;
  bool showStars = true;
  // A timer reference that nothing creates or reads.
  platform::foundation::ObjectPtr animTimer;
  std::int32_t timerStep = 0;
  std::string appSignature = "reriziduvirav";

  platform::xaml::GridPtr gridPage;
  platform::xaml::GridPtr gridControls;
  platform::xaml::GridPtr folderName;
  platform::xaml::GridPtr gridAd;
  platform::xaml::GridPtr gridContainer;
  platform::xaml::ListViewPtr vortaView;
  platform::xaml::GridPtr gridScanControl;
  platform::xaml::ImagePtr imageScan;
  platform::xaml::ButtonPtr buttonScan;
  platform::xaml::ImagePtr imageHelp;
  platform::xaml::ButtonPtr buttonHelp;
  platform::xaml::TextBlockPtr textblockScan;
  platform::xaml::WebViewPtr webview;
  platform::xaml::TextBlockPtr textFolderName;
  platform::xaml::ImagePtr imageLogoLarge;
  platform::xaml::ImagePtr imageLogoText;
  platform::xaml::TextBlockPtr textblockTagline;
  platform::xaml::ImagePtr imageLogoSmall;
  platform::xaml::ButtonPtr buttonHome;
  platform::xaml::ImagePtr imageOpen;
  platform::xaml::ButtonPtr buttonOpen;
  platform::xaml::GridPtr gridStop;
  platform::xaml::ImagePtr imageDelete;
  platform::xaml::ButtonPtr buttonDelete;
  platform::xaml::TextBlockPtr textblockDeleted;
  platform::xaml::TextBlockPtr textblockDelete;
  platform::xaml::ImagePtr imageSpinner;
  platform::xaml::ImagePtr imageStop;
  platform::xaml::ButtonPtr buttonCancel;
  platform::xaml::TextBlockPtr textblockOpen;

  bool _contentLoaded = false;

  // ---- bookkeeping of this implementation ----
  // Scan drivers between their startTask and stopTask.
  int runningDrivers = 0;
  // The deletion notice's own text, as the markup gives it.
  std::string deletedNoticeText;

 private:
  // The page's lifetime as its coroutines see it. The page lives as long as
  // the application, but one that goes earlier (a test's) must not be touched
  // by work that resumes after it: each coroutine takes its Lifetime at its
  // start and, after every wait, ends at once when the page has gone.
  class Lifetime {
   public:
    explicit Lifetime(std::weak_ptr<const bool> alive) : alive_(std::move(alive)) {}
    bool gone() const { return alive_.expired(); }

   private:
    std::weak_ptr<const bool> alive_;
  };
  Lifetime lifetime() const { return Lifetime(alive); }

  bool cancelRequested(const vortaItemPtr& vortaParent) const;
  // The steps of scanFolder that wait for nothing: a listed file's item joins
  // its folder (and the shown list); a subfolder's item joins before its scan;
  // the end of a folder.
  void addFileItem(const StorageFilePtr& file, std::uint64_t bytes, const vortaItemPtr& vortaParent,
                   bool& bumpToTop);
  vortaItemPtr addFolderItem(const vortaItemPtr& vortaParent, bool& bumpToTop);
  void endFolder(const vortaItemPtr& vortaParent);
  // Adds an item to the home list once: at position, or at the end when the
  // position lies beyond the list (or none is given).
  void addToHomeList(const vortaItemPtr& item, std::optional<std::uint32_t> position);
  void applyLayout(bool home);
  // Completes once no scan driver runs any more.
  IAsyncAction driversStopped();
  void wakeDriverWaiters();
  // The analytics set-up of the constructor (outreach).
  void setupAnalyticsForPage();
  // The list order: an insertion at the front that keeps the note of a list
  // in order from its second position on.
  void insertAtFront(const vortaItemListPtr& list, const vortaItemPtr& item);
  // A list that resetMax last gave its scale to, as its revision then, the
  // scale, and the items added at its front since (they may still hold
  // another one).
  std::uint64_t scaledRevision = ~std::uint64_t{0};
  double scaledMax = 0.0;
  std::vector<vortaItemPtr> unscaled;

  // Expires with the page (see Lifetime).
  std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
  // What the markup's references to the page share (see InitializeComponent).
  std::shared_ptr<void> componentAnchor = std::make_shared<bool>(true);
  std::vector<platform::foundation::AsyncCompleter<void>> driverWaiters;
  platform::foundation::event_token currentItemToken;
  platform::foundation::event_token backRequestedToken;
  // The header waits for the end of the turn (updateVortaCurrent).
  bool folderInfoDue = false;
};

}  // namespace vorta_scanner_free
